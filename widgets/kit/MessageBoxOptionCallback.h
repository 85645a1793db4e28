#pragma once

struct QZQMessageBoxOption;

// The product's look for every message box: button texts, colours, fonts, bands.
void MessageBoxOptionCallback(QZQMessageBoxOption* option);
