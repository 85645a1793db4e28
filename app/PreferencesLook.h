#pragma once

class QGroupBox;
class QWidget;

// The look shared by the Preferences pages.
namespace PreferencesLook
{
// A titled group on a preference page: light title, Tahoma 11 px, framed dark panel.
void styleGroup(QGroupBox* group);
// Fills the page under its children in the pages' colour.
void paintPage(QWidget* page);
} // namespace PreferencesLook
