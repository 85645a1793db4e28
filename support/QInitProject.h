#pragma once

class QWidget;

// Fills the product configuration with this product's values and registers the
// product's message-box options.
class QInitProject
{
public:
    // The message box lives in the widget kit, which builds on this library; the kit
    // hands in the function that registers the product's option callback with it.
    using MessageBoxInstaller = void (*)();
    static void setMessageBoxInstaller(MessageBoxInstaller installer);

    static void InitProject(QWidget* widget);
    static void releseProject();
    static void InitMessageBox();

private:
    static MessageBoxInstaller s_installer;
};
