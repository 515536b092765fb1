#include "app/PagoraApplication.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QProxyStyle>
#include <QTranslator>
#include <exception>

namespace pagora {
namespace {

// Hints show after the mouse rests for two seconds.
class HintStyle final : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == SH_ToolTip_WakeUpDelay) return 2000;
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }
};

}  // namespace

PagoraApplication::PagoraApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("pagora"));
  setDesktopFileName(QStringLiteral("pagora"));
  setStyle(new HintStyle);
  // Qt's own texts (file dialogs, edit menus of text boxes) in Chinese as well.
  auto* translator = new QTranslator(this);
  if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    installTranslator(translator);
  }
}

bool PagoraApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    if (errorHandler) errorHandler(QString::fromUtf8(error.what()));
  } catch (...) {
    if (errorHandler) errorHandler(QStringLiteral("未知错误。"));
  }
  return false;
}

}  // namespace pagora
