#pragma once

#include <QLabel>

#include <functional>

// A label showing a picture that is painted by `make` when the label is first painted: a picture
// drawn with text of its own loads that font before the window's first frame otherwise.
class DeferredPictureLabel : public QLabel
{
public:
    DeferredPictureLabel(std::function<QPixmap()> make, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<QPixmap()> m_make;
};
