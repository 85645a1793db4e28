/*
 * Builds the thumbnail path in one substitution pass, so a "%2" inside the folder name stays
 * literal.
 */
#include "QFrameChunk.h"

QString QFrameChunk::getThumbnailImage() const
{
    return QString("%1/%2").arg(folder, thumbnail);
}
