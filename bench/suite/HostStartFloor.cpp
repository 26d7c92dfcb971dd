// host_start_floor: the floor of the host's start (host_start_bench), a plain Qt Widgets program
// of our own that does the host's visible work and nothing else: a main window with a menu bar,
// an opening page and a status bar, shown maximised on the platform without a display, painted
// and saved to a PNG the way `orlex-host --screenshot FILE` saves the screen.
//
//   host_start_floor FILE
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QMainWindow main;
    main.setWindowTitle(QStringLiteral("ORLEX — Financeiro"));
    for (const char *title :
         {"&Arquivo", "&Cadastros", "Contas a &Receber", "Contas a &Pagar", "C&obrança"}) {
        QMenu *menu = main.menuBar()->addMenu(QString::fromUtf8(title));
        for (int i = 0; i < 4; ++i)
            menu->addAction(QStringLiteral("&Tela %1").arg(i + 1));
    }
    auto *page = new QWidget(&main);
    auto *layout = new QVBoxLayout(page);
    layout->addStretch(2);
    auto *brand = new QLabel(QStringLiteral("ORLEX"), page);
    QFont font = brand->font();
    font.setPointSizeF(font.pointSizeF() * 4);
    font.setBold(true);
    brand->setFont(font);
    for (QLabel *label :
         {brand, new QLabel(QStringLiteral("Gestão Empresarial — Financeiro"), page),
          new QLabel(QStringLiteral("Empresa"), page),
          new QLabel(QStringLiteral("Usuário"), page)}) {
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    layout->addStretch(3);
    main.setCentralWidget(page);
    main.statusBar()->addPermanentWidget(new QLabel(QStringLiteral("Empresa: 1"), &main));
    main.statusBar()->addPermanentWidget(new QLabel(QStringLiteral("Usuário"), &main));
    main.showMaximized();

    // The screen as the host saves it: the window under a title bar of 26 pixels.
    constexpr int bar = 26;
    const QRect area = main.screen()->geometry();
    main.setWindowState(main.windowState() & ~Qt::WindowMaximized);
    main.setGeometry(area.x(), area.y() + bar, area.width(), area.height() - bar);
    QApplication::processEvents();
    QImage picture(area.size(), QImage::Format_ARGB32);
    picture.fill(QColor(0x2B, 0x3A, 0x4A));
    QPainter painter(&picture);
    const QImage window = main.grab().toImage();
    painter.fillRect(QRect(0, 0, window.width(), bar), QColor(0x1F, 0x4E, 0x79));
    painter.setPen(Qt::white);
    painter.drawText(QRect(10, 0, window.width() - 20, bar), Qt::AlignVCenter | Qt::AlignLeft,
                     main.windowTitle());
    painter.drawImage(QPoint(0, bar), window);
    painter.end();
    return picture.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
