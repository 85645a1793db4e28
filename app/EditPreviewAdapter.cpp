/*
 * Gives the main list its editing dialog and preview player through one face object that holds a
 * maker function for each.
 */
#include "EditPreviewAdapter.h"

#include "EditPreviewFace.h"
#include "VEPlayerPreview.h"
#include "VideoEditingDlgFace.h"

#include <functional>
#include <utility>

namespace
{
class Face : public EditPreviewFace
{
public:
    std::function<IVideoEditingDlg*()> makeEditing;
    std::function<IVEPlayerDlg*(QWidget*)> makePlayer;

    // An unset maker gives null; calling an empty std::function would throw.
    IVideoEditingDlg* createEditingDlg() override { return makeEditing ? makeEditing() : nullptr; }
    IVEPlayerDlg* createPlayerDlg(QWidget* parent) override
    {
        return makePlayer ? makePlayer(parent) : nullptr;
    }
};
} // namespace

void installEditPreview()
{
    // Static, because its address is registered and used after this function returns.
    static Face face;
    // One line per window: face.makeEditing = ...; face.makePlayer = ...;
    face.makeEditing = &VideoEditingDlgFace::make;
    face.makePlayer = createVEPlayerPreview;
    EditPreviewFace::setInstance(&face);
}
