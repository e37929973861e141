#pragma once

#include <QProxyStyle>

// The application's style with the toolbar and menu bar extension arrows read when first
// painted rather than when those bars are made: the style reads them from image files, which
// loads Qt's image plugins before the window's first frame for a button that a wide window
// never shows. Everything else is the base style's.
class DeferredIconStyle : public QProxyStyle
{
    Q_OBJECT

public:
    DeferredIconStyle();

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
