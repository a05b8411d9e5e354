#pragma once

#include <QElapsedTimer>
#include <QLabel>

namespace pelmar {

// A label that reports clicks and double clicks. A double click is one click, then the double
// click: the second press of a double click is not a second click.
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    // Reached by Tab as well, and shown so when it has the focus: Space or Enter there is a click
    // (and, for a label whose action is a double click, that too).
    explicit ClickableLabel(const QString& text, QWidget* parent = nullptr);

signals:
    void clicked();
    void doubleClicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QElapsedTimer sinceClick_;
};

}  // namespace pelmar
