#pragma once
#include <QByteArray>

// The two profile catalogues, built from the tables in ProfileCatalogues.cpp.
namespace ProfileCatalogues
{

QByteArray normalCatalogue();   // profile/profiles_mac.plist
QByteArray losslessCatalogue(); // profile/profiles_mac_Lossless.plist

} // namespace ProfileCatalogues
