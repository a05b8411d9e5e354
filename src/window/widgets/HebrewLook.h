#pragma once

class QTranslator;

namespace pelmar {

// Loads Qt's own texts in Hebrew (the buttons of message boxes, the file dialogs) from Qt's
// translations (Debian's qt6-translations-l10n) into the translator and installs it; false when
// they are not installed, and the texts then stay in English. The translator must outlive its use.
bool installQtHebrew(QTranslator& translator);

// The whole look of the window, before any widget is made: Qt's texts in Hebrew (above), right
// to left, the Hebrew locale (file dialogs show Hebrew file types and dates), the standard
// buttons of boxes without icons (which pushed their texts off centre right to left), and a
// combo box's text in the box's own direction.
// A QApplication must exist.
void setHebrewLook(QTranslator& translator);

}  // namespace pelmar
