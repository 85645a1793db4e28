#pragma once
#include "AttributeSetting.h"
#include "QualitySet.h"

#include <QString>

class QPlistRead;

// The output-parameter panel of the format dialog. So far the program-wide output
// setting it owns and builds, and the panel's pure helpers.
class QSettingDlg
{
public:
    // Created when the dialog first builds the setting; kept for the whole process.
    // The pointer itself is stored below the dialog (ProgramOutputSetting), so that the
    // code under the format dialog reads it without including this header.
    inline static AttributeSetting*& m_attributeSetting = ProgramOutputSetting::current;

    // Creates the setting when there is none yet and sets its lossless flag.
    static AttributeSetting* setFormatMode(bool lossless);

    // Rebuilds the setting from the panel's picks (raw codec and channel values, the
    // other five as the combos show them), its quality preset (0 Small Size, 1 High
    // Quality, 2 Customized) and the category and format id of its last fill.
    static void buildAttributeSetting(const QualitySet& picks, int quality,
                                      const QString& category, const QString& formatId);

    // The stored format of one mode ("FormatSet" keys). A category or id that the mode's
    // catalogue does not hold (an older catalogue, an edited file) gives the default
    // format, which is then stored so that every reader agrees.
    static void storedFormat(bool lossless, QString& category, QString& formatId);

    // Whether the catalogue has a profile of that category and id.
    static bool catalogueHolds(QPlistRead* catalogue, const QString& category,
                               const QString& formatId);

    static QPlistRead* normalCatalogue();
    static QPlistRead* losslessCatalogue();

    // The display name of a raw channel value.
    static QString getChannelName(const QString& raw);

    // Writes every field of the setting to the debug output.
    static void PrintValueText();
};
