// Writing texts onto the items' pictures, as the batch dialog of the picture viewer does.

#include <charconv>
#include <iostream>

#include "base/Strings.h"
#include "base/UserError.h"
#include "cli/CliSupport.h"
#include "picture/Annotations.h"
#include "picture/BatchText.h"
#include "picture/TextOnPicture.h"

namespace pagora::cli {
namespace {

// The text is split at its first comma, and both parts must be whole numbers of at least 1. For
// example, "800,600" gives 800 by 600, while "800" or "0,600" gives nothing.
std::optional<FrameSize> ParseSize(const std::string& text) {
  const size_t comma = text.find(',');
  if (comma == std::string::npos) return std::nullopt;
  const auto width = ParseDecimal(text.substr(0, comma));
  const auto height = ParseDecimal(text.substr(comma + 1));
  if (!width || !height || *width < 1 || *height < 1) return std::nullopt;
  return FrameSize{*width, *height};
}

}  // namespace

// Options may come in any order. The texts are only collected during parsing and are styled after
// the loop, so a --colour or --no-outline written after a --text still applies to it.
int AnnotateCommand(const std::vector<std::string>& args, Context& context) {
  BatchTextSettings settings;
  settings.font = DefaultAnnotationFont();
  std::string page;
  std::optional<int> from, to;
  std::optional<FrameSize> size;
  std::vector<Annotation> texts;
  TextStyle style;
  // The helper moves i onto the value it returns, so the loop's own ++i goes on to the next
  // option.
  auto value = [&](size_t& i) -> const std::string& {
    if (i + 1 >= args.size()) throw UsageError(args[i] + " needs a value");
    return args[++i];
  };
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--from") {
      from = ParseDecimal(value(i));
      if (!from) throw UsageError("--from needs an item number");
    } else if (arg == "--to") {
      to = ParseDecimal(value(i));
      if (!to) throw UsageError("--to needs an item number");
    } else if (arg == "--overwrite") {
      settings.copies = false;
    } else if (arg == "--absolute") {
      settings.relative = false;
    } else if (arg == "--font") {
      const auto font = ParseAnnotationFont(value(i));
      if (!font) throw UsageError("--font needs FAMILY,SIZE (size in pixels)");
      settings.font = *font;
    } else if (arg == "--text") {
      const std::string& line = value(i);
      const auto annotation = ParseAnnotation(line);
      if (!annotation || annotation->text.empty() || annotation->x < 0 || annotation->y < 0) {
        throw UsageError("--text needs X,Y,TEXT (X and Y from 0, a text that is not empty)");
      }
      texts.push_back(*annotation);
    } else if (arg == "--colour") {
      const std::string& rgb = value(i);
      unsigned colour = 0;
      // The colour is read in base 16 and must be exactly six digits, all consumed. "ff0000" gives
      // 0xFF0000; "fff" fails the size test, and "ff00zz" stops early and fails the end test.
      const auto [at, error] = std::from_chars(rgb.data(), rgb.data() + rgb.size(), colour, 16);
      if (rgb.size() != 6 || error != std::errc() || at != rgb.data() + rgb.size()) {
        throw UsageError("--colour needs RRGGBB, e.g. ff0000 for red");
      }
      style.rgb = colour;
    } else if (arg == "--no-outline") {
      style.outline = false;
    } else if (arg == "--size") {
      size = ParseSize(value(i));
      if (!size) throw UsageError("--size needs WIDTH,HEIGHT");
    } else if (page.empty() && !arg.starts_with("--")) {
      page = arg;
    } else {
      throw UsageError("unknown option '" + arg + "'");
    }
  }
  // Texts given here are new texts: the style chosen, outlined unless --no-outline.
  for (Annotation& text : texts) {
    // A text that ParseAnnotation returned with its own style keeps that style.
    if (!text.style) text.style = style;
    settings.annotations.push_back(FormatAnnotation(text));
  }
  if (page.empty()) throw UsageError("annotate needs a page");
  if (settings.annotations.empty()) throw UsageError("annotate needs at least one --text");
  // Positions are relative unless --absolute is given, so the default needs --size. Absolute
  // positions record a frame of 1 by 1.
  if (!size && settings.relative) throw UsageError("relative positions need --size W,H");
  settings.recordedOn = size.value_or(FrameSize{1, 1});

  PageSession session(context);
  session.Open(page);
  session.grid.SetThumbnailsEnabled(false);
  BatchTextHooks hooks;
  int written = 0;
  // Each written picture is counted and printed on standard output as its item and path, separated
  // by a tab.
  hooks.written = [&](int item, const std::string& path) {
    ++written;
    std::cout << item << "\t" << path << "\n";
  };
  std::string status;
  try {
    // The range defaults to the first through the last item.
    status = RunBatchText(session.grid, settings, from.value_or(1),
                          to.value_or(session.grid.ItemCount()), hooks);
  } catch (const UserError&) {
    // The copies written so far are what their items use now: the page keeps them,
    // so no copy is left that nothing names.
    if (written > 0) session.Save();
    throw;
  }
  // Nothing was written, so the page is not saved.
  if (written == 0) {
    context.ui.Warn("批量写字", "没有写入任何图片：范围内没有 JPG 图片的资料。");
    return kExitFailed;
  }
  session.Save();
  // The status goes to standard error, so standard output holds only the list of written pictures.
  std::cerr << status << "\n";
  return kExitOk;
}

}  // namespace pagora::cli
