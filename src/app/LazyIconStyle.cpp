#include "app/LazyIconStyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <optional>

namespace {

// A standard icon of the base style, asked of it on first use and answered by it from then on.
class LazyStandardIcon : public QIconEngine {
public:
    LazyStandardIcon(QStyle* style, QStyle::StandardPixmap icon, const QStyleOption* option,
                     const QWidget* widget)
        : m_style(style), m_icon(icon), m_widget(const_cast<QWidget*>(widget)) {
        // Only what every option has is kept (the direction, the palette); the copy is a
        // plain option, so the style never takes it for the kind it was cut from.
        if (option) {
            m_option = *option;
            m_option->type = QStyleOption::SO_Default;
            m_option->version = QStyleOption::Version;
        }
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        real().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return real().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return real().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return real().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return real().availableSizes(mode, state);
    }
    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override {
        real().addPixmap(pixmap, mode, state);
    }
    void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode,
                 QIcon::State state) override {
        real().addFile(fileName, size, mode, state);
    }
    QString iconName() override { return real().name(); }
    // A standard icon is taken to be there until it is made: asking would make it.
    bool isNull() override { return m_real && m_real->isNull(); }
    QString key() const override { return QStringLiteral("LazyStandardIcon"); }
    QIconEngine* clone() const override { return new LazyStandardIcon(*this); }

private:
    QIcon& real() {
        if (!m_real) {
            m_real = m_style ? m_style->standardIcon(m_icon, m_option ? &*m_option : nullptr,
                                                     m_widget.data())
                             : QIcon();
        }
        return *m_real;
    }

    QPointer<QStyle> m_style;
    QStyle::StandardPixmap m_icon;
    std::optional<QStyleOption> m_option;
    QPointer<QWidget> m_widget;
    std::optional<QIcon> m_real;
};

} // namespace

void LazyIconStyle::install() {
    if (!qobject_cast<LazyIconStyle*>(QApplication::style()))
        QApplication::setStyle(new LazyIconStyle(QApplication::style()->name()));
}

LazyIconStyle::LazyIconStyle(const QString& baseKey) : QProxyStyle(baseKey) {}

QIcon LazyIconStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                  const QWidget* widget) const {
    return QIcon(new LazyStandardIcon(baseStyle(), icon, option, widget));
}
