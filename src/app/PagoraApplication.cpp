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

// Words of Qt's Chinese translation that read oddly in a file dialog ("体积" for a
// file's size); asked before Qt's own translation, it answers only for these.
class WordingTranslator final : public QTranslator {
 public:
  using QTranslator::QTranslator;
  QString translate(const char* context, const char* source, const char* disambiguation,
                    int n) const override {
    Q_UNUSED(disambiguation);
    Q_UNUSED(n);
    const QLatin1StringView where(context ? context : ""), text(source ? source : "");
    if ((where == QLatin1StringView("QFileSystemModel") || where == QLatin1StringView("QDirModel")) &&
        text == QLatin1StringView("Size")) {
      return QStringLiteral("大小");
    }
    return {};
  }
  bool isEmpty() const override { return false; }
};

}  // namespace

PagoraApplication::PagoraApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("pagora"));
  setDesktopFileName(QStringLiteral("pagora"));
  setStyle(new HintStyle);
  // Qt's own texts (file dialogs, edit menus of text boxes) in Chinese as well, and its
  // dates and numbers written as in China, whatever the system's locale is.
  const QLocale chinese(QLocale::Chinese, QLocale::China);
  QLocale::setDefault(chinese);
  auto* translator = new QTranslator(this);
  if (translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    installTranslator(translator);
  }
  installTranslator(new WordingTranslator(this));  // the last installed is asked first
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
