#pragma once

#include "app/ChildWindow.h"
#include "printing/PaymentDocument.h"
#include "printing/PreviewScrollLayout.h"

#include <QList>

class PreviewSheet;
class QLabel;
class QPushButton;
class QScrollBar;

// frmPreview: shows one drawn payment order at its natural size, with scroll bars when the
// window is smaller than the drawing. It draws nothing itself; the drawing procedure sizes
// and fills its surface pbShow and asks it to rearrange (ScrollResize). Above the drawing,
// "Печать" prints the order shown on the printer of the settings; Esc closes the window.
class frmPreview : public ChildWindow {
    Q_OBJECT
public:
    explicit frmPreview(AppContext& ctx);

    // The strip of commands along the top, and the area under it that the viewport and the
    // scroll bars share.
    QWidget* fraCommands;
    QPushButton* cmdPrint;
    QLabel* lblPage; // "Страница 2 из 30", shown for a batch
    QWidget* fraView;
    QWidget* pbContainer;
    PreviewSheet* pbShow;
    QScrollBar* VScroll;
    QScrollBar* HScroll;

    // Lays out the scroll bars and the viewport for the current window and surface sizes.
    void ScrollResize();

    // The order drawn, which "Печать" prints; "Печать" is enabled once there is one.
    void setDocument(const PaymentDocument& document);
    // The orders of a batch, the first of them drawn; one order is shown as setDocument shows it.
    void setDocuments(const QList<PaymentDocument>& documents);
    // Draws the order at `page` (from 0) of the batch; outside the batch nothing changes.
    void showPage(int page);
    int page() const { return m_page; }
    int pageCount() const { return int(m_documents.size()); }

    // How many twips the surface is wider, or taller, than the viewport (0 or less: none).
    int horizontalOverflow() const { return m_hOverflow; }
    int verticalOverflow() const { return m_vOverflow; }

    static inline const QString DesignCaption = QStringLiteral("Предварительный просмотр:");

protected:
    void onLoad() override;
    void resizeEvent(QResizeEvent* event) override;
    // The arrows, PgUp/PgDn and Home/End scroll the sheet as the bars would; Esc closes.
    void keyPressEvent(QKeyEvent* event) override;
    // The wheel over the sheet scrolls it as over the bars.
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Moves the surface to minus the bar's value, when the bar is enabled.
    void scrollTo(QScrollBar* bar, int value);
    QWidget* frameWidget() const;

    void print();

    QList<PaymentDocument> m_documents;
    int m_page = 0;
    int m_hOverflow = 0;
    int m_vOverflow = 0;
    bool m_inResize = false;
};
