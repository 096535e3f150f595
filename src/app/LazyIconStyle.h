#pragma once

#include <QProxyStyle>

// The application's style, whose standard icons read their images only when first drawn or
// measured. The style's own icons are image files, and reading the first one makes Qt load
// every image format plugin; the menu bar asks for its overflow button's icon when it is made,
// so without this every start pays for the plugins, for a button that is seldom shown.
class LazyIconStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Makes the application's style lazy once; a later call keeps it as it is.
    static void install();

    explicit LazyIconStyle(const QString& baseKey);

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
