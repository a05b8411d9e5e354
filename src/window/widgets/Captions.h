#pragma once

class QWidget;

namespace pelmar {

// Names the controls under root by the captions beside them, for screen readers and the
// keyboard: in every row of a layout, a caption (a label with text) becomes the buddy of the box
// or list that follows it in reading order, and its accessible name (a second caption of the row,
// "עד:", joined to the first); a box that follows a check box or option button is named by that
// button's text; a check box without text of its own by the caption that follows it; anything
// still without a name by its tool tip. A name already given is kept.
void nameControlsByCaptions(QWidget& root);

}  // namespace pelmar
