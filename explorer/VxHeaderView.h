#pragma once

#include <QFont>
#include <QHeaderView>
#include <QStringList>

class QStyle;

// A horizontal column header that measures its height from its captions in its own font, once
// for each set of captions. Qt's header measures every caption in bold each time its size is
// asked for after a change, which loads a bold face and lays out each caption again and again
// before the first frame. The captions are drawn in the header's font, and the faces in use give
// their bold and regular forms one line height, so the header comes out as high. A header whose
// model gives a section an icon, a font or a size of its own is measured by Qt.
class VxHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    explicit VxHeaderView(QWidget* parent = nullptr);

    QSize sizeHint() const override;

private:
    mutable QStringList m_measuredCaptions;
    mutable QFont m_measuredFont;
    mutable const QStyle* m_measuredStyle = nullptr;
    mutable int m_height = -1;
};
