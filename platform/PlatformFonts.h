#pragma once

// The skins are designed around "Tahoma". Debian's fonts-wine package ships it outside
// fontconfig's folders, so the program makes it known to Qt itself at start-up.
namespace PlatformFonts
{

// Registers the Tahoma files of fonts-wine with Qt (needs a QGuiApplication); calling
// it again does nothing. False when no Tahoma file was found.
bool registerFonts();

} // namespace PlatformFonts
