/*
 * Holds the command-line program's option and command tables, builds the usage text from them and
 * dispatches a command by its name. Each CliCommand entry pairs a name, its usage lines and a
 * captureless lambda that adapts one command function to the shared run signature, dropping the
 * yes flag where that command does not take it. RunCliCommand, the help command and CliUsage all
 * read the same table, so adding an entry there is enough to make a command runnable, listed and
 * helpable. Both tables are function-local statics built on first use, which keeps them
 * independent of the order in which static objects are initialised across files.
 */
#include "cli/CliCommands.h"

#include <algorithm>
#include <iostream>

#include "cli/CliSupport.h"
#include "cli/Modules.h"

namespace pagora {

using namespace cli;

namespace {

using Args = std::vector<std::string>;

// The text before the options and after the commands in the usage.
const char* const kUsageHead =
    "usage: pagora-cli [--appdir DIR] [--yes] [--inquiry] [--pictures SIZE] COMMAND ARGS...\n"
    "       pagora-cli --version | --help | --man\n"
    "\n";
// The exit statuses named here are the values of kExitOk, kExitFailed and kExitUsage (0, 1, 2) and
// must be changed together with them.
const char* const kUsageFoot =
    "\n"
    "Messages are printed to stderr as \"[caption] text\"; questions are answered No\n"
    "unless --yes is given. Exit status: 0 done, 1 failed or nothing produced, 2 usage.\n";

// "help" alone prints the usage; "help COMMAND" that command's lines.
int HelpCommand(const Args& args) {
  // The bounds count the command's own name in args[0], so 1 means "help" alone and 2 means "help
  // COMMAND".
  ExpectArgs(args, 1, 2);
  if (args.size() == 1) {
    std::cout << CliUsage();
    return kExitOk;
  }
  // A linear, case-sensitive exact match over the same table the dispatcher uses; the first entry
  // with that name wins, so a duplicate name later in the table would never be shown.
  for (const CliCommand& command : CliCommands()) {
    if (args[1] == command.name) {
      std::cout << command.help;
      return kExitOk;
    }
  }
  // An unknown name is a usage error thrown to the caller, not a status returned here, so it is
  // reported the same way as bad arguments to any other command.
  throw UsageError("unknown command '" + args[1] + "'");
}

}  // namespace

// The options before the command, in the usage's layout.
const std::vector<CliOption>& CliOptions() {
  // Built once on the first call; C++ guarantees that initialisation runs only once even with
  // concurrent callers. The order of the entries is the order the usage prints them in.
  static const std::vector<CliOption> options = {
      {"--appdir DIR",
       "  --appdir DIR                  the program folder to use (templates, company\n"
       "                                details, history); by default the installed one\n"},
      {"--yes", "  --yes                         answer Yes to every question (No without it)\n"},
      {"--inquiry",
       "  --inquiry                     web outputs (html, zip, exe, preview, books) carry the\n"
       "                                inquiry form: the customer enters quantities, sees the\n"
       "                                totals and sends the inquiry by mail or as a CSV file;\n"
       "                                other outputs say where the form can be used\n"},
      {"--pictures SIZE",
       "  --pictures SIZE               the size of the pictures in the web outputs (html, zip,\n"
       "                                mht, chm, exe, books): original (as they are, the\n"
       "                                default), web (twice the size the page shows them,\n"
       "                                at most 1600 pixels, without the photos' metadata) or\n"
       "                                mail (at most 1024 pixels, the catalog near 20 MB)\n"},
      {"--version", "  --version                     print the version and end\n"},
      {"--help", "  --help                        print this text and end\n"},
      {"--man", "  --man                         print the manual page (roff) and end\n"},
  };
  // The reference stays valid until the program ends, because it points at the static vector.
  return options;
}

// Every command: its name, its lines of the usage (synopsis first) and what runs it.
// The usage, the dispatch, `help COMMAND` and the README's list come from here alone.
const std::vector<CliCommand>& CliCommands() {
  // The entry order is the order of the usage and of the dispatcher's search. The run members are
  // plain function pointers, so each lambda must stay captureless; adding a capture would stop it
  // converting and fail to compile. Only "new" and "field" pass the yes flag on; the others
  // discard it. The "annotate" entry calls RunAnnotateModule rather than AnnotateCommand, which is
  // reached only through the PagoraAnnotate entry point of the separate annotate module.
  static const std::vector<CliCommand> commands = {
    {"help",
     "  help [COMMAND]                this text, or the lines of one command\n",
     [](const Args& a, Context&, bool) { return HelpCommand(a); }},
    {"new",
     "  new PAGE.pgt | BOOK.pgs       create a new page, or an empty book named after its\n"
     "                                file (an existing file is kept unless --yes)\n",
     [](const Args& a, Context& c, bool yes) { return NewCommand(a, c, yes); }},
    {"get",
     "  get PAGE.pgt KEY              print a setting, e.g. {Catalog编号}\n",
     [](const Args& a, Context& c, bool yes) { (void)yes; return GetCommand(a, c); }},
    {"set",
     "  set PAGE.pgt KEY VALUE        set a setting and save\n",
     [](const Args& a, Context& c, bool yes) { (void)yes; return SetCommand(a, c); }},
    {"field",
     "  field PAGE.pgt N FIELD VALUE  write field of item N and save; FIELD is one of\n"
     "                                picture number name price unit weight spec desc;\n"
     "                                a page package (.pga) is written back\n",
     [](const Args& a, Context& c, bool yes) { return FieldCommand(a, c, yes); }},
    {"items",
     "  items PAGE.pgt                print the items: N, picture, then the seven fields\n",
     [](const Args& a, Context& c, bool yes) { (void)yes; return ItemsCommand(a, c); }},
    {"import",
     "  import PAGE.pgt PATH...       import pictures (jpg, jpeg, png, gif, bmp) and folders\n"
     "                                (their jpg, jpeg and png files), and save\n",
     [](const Args& a, Context& c, bool yes) { (void)yes; return ImportCommand(a, c); }},
    {"repair",
     "  repair PAGE.pgt               repair a damaged page file and save\n",
     [](const Args& a, Context& c, bool yes) { (void)yes; return RepairCommand(a, c); }},
    {"output",
     "  output PAGE.pgt KIND [--open] [--mail]\n"
     "                                generate the page and print the file made; KIND is\n"
     "                                settings (the page's own output kind), html, zip,\n"
     "                                mht, chm, pga, exe, preview, or jpg (one picture),\n"
     "                                jpg-paged (pictures a screen high) and pdf, laid out\n"
     "                                for a 1280 x 1024 desktop, xlsx (the quotation as a\n"
     "                                spreadsheet, a picture in each item's row) or\n"
     "                                pdf-print (A4 as the browser prints it, text that can\n"
     "                                be searched); --mail hands the file to the mail client\n",
     [](const Args& a, Context& c, bool yes) { (void)yes; return OutputCommand(a, c); }},
    {"unpack",
     "  unpack PKG.pga                open a package and print the page or book it holds\n",
     [](const Args& a, Context& c, bool yes) { (void)yes; return UnpackCommand(a, c); }},
    {"book",
     "  book BOOK.pgs KIND            output a book; KIND: html, zip, chm, mht, pga, preview,\n"
     "                                jpg, jpg-paged, pdf, xlsx (one sheet a page),\n"
     "                                pdf-print (a bookmark a page)\n",
     [](const Args& a, Context& c, bool yes) { (void)yes; return BookCommand(a, c); }},
    {"book-add",
     "  book-add BOOK.pgs FILE...     add pages or other files to a book\n",
     [](const Args& a, Context& c, bool yes) { (void)yes; return BookAddCommand(a, c); }},
    {"quote-inquiry",
     "  quote-inquiry INQUIRY.csv [--page PAGE.pgt] [--out FILE.xlsx]\n"
     "                                turn an inquiry a customer saved from a catalog's\n"
     "                                inquiry form into an Excel quotation (quantities,\n"
     "                                amounts, totals, pictures) of the page it names (found\n"
     "                                by its catalog number among the saved pages, or\n"
     "                                given); written beside the inquiry unless --out\n",
     [](const Args& a, Context& c, bool yes) { (void)yes; return QuoteInquiryCommand(a, c); }},
    {"fill",
     "  fill PAGE.pgt COMMAND [ANSWER] [--row R]\n"
     "                                a bulk command as if the current cell were on row R\n"
     "                                (default 1): number-from-picture, number-prefix, price,\n"
     "                                price-factor, name-from-picture, name-from-number,\n"
     "                                name-prefix, name, weight, weight-factor, unit, spec,\n"
     "                                copy-desc, copy-values\n",
     [](const Args& a, Context& c, bool yes) { (void)yes; return FillCommand(a, c); }},
    {"import-table",
     "  import-table PAGE.pgt TABLE [--key number|picture] [--map HEADING=FIELD]...\n"
     "                                write the values of a price list (.xlsx or .csv; a row\n"
     "                                among the first 20 names the columns: 编号/number,\n"
     "                                名称/name, 单价/price, 单位/unit, 重量/weight, 规格/spec,\n"
     "                                描述/description, 图片/picture; rows above it are the\n"
     "                                title) into the items its rows match; a row naming a\n"
     "                                new picture adds an item; --map reads another heading\n"
     "                                as a field, e.g. 备注=description\n",
     [](const Args& a, Context& c, bool yes) { (void)yes; return ImportTableCommand(a, c); }},
    {"swap",
     "  swap PAGE.pgt A B [--pictures]\n"
     "                                exchange two items (or only their pictures)\n",
     [](const Args& a, Context& c, bool yes) { (void)yes; return SwapItemsCommand(a, c); }},
    {"move",
     "  move PAGE.pgt FROM TO         move an item to another position\n",
     [](const Args& a, Context& c, bool yes) { (void)yes; return MoveItemCommand(a, c); }},
    {"search",
     "  search KEYWORD [--book BOOK.pgs] [--case]\n"
     "                                saved pages (of the history, or of a book) holding it\n",
     [](const Args& a, Context& c, bool yes) { (void)yes; return SearchCommand(a, c); }},
    {"annotate",
     "  annotate PAGE.pgt --text X,Y,TEXT... [--size W,H] [--font FAMILY,SIZE]\n"
     "         [--from N] [--to M] [--overwrite] [--absolute] [--colour RRGGBB] [--no-outline]\n"
     "                                write texts onto the items' pictures as JPEG copies\n"
     "                                NAME(2).jpg the items then use (or over them); X,Y\n"
     "                                were taken on a picture W x H and are scaled to each\n"
     "                                picture unless --absolute, the font with them; the\n"
     "                                texts are black with a white outline unless\n"
     "                                --colour or --no-outline; TEXT may hold {当前编号},\n"
     "                                {当前名称}, {当前价格}, {当前单位}, {当前重量},\n"
     "                                {当前规格} or {当前描述}\n",
     [](const Args& a, Context& c, bool yes) { (void)yes; return RunAnnotateModule(a, c); }},
    {"install-actions",
     "  install-actions               add \"创建Catalog\" for JPEG files and folders to the\n"
     "                                file managers of the current user (Nautilus, Nemo,\n"
     "                                Dolphin, Thunar); the user's own entries stay\n",
     [](const Args& a, Context& c, bool yes) { (void)yes; return InstallActionsCommand(a, c); }},
    {"quick",
     "  quick [--title T] [--out DIR] --kind KIND PATH...\n"
     "                                pictures and folders to a catalog in one step\n",
     [](const Args& a, Context& c, bool yes) { (void)yes; return QuickCommand(a, c); }},
  };
  // Callers such as CliUsage and RunCliCommand keep this reference rather than copying the table.
  return commands;
}

// The result is cached in a static string, so the text is assembled only once and every later call
// returns that same string.
const std::string& CliUsage() {
  // An immediately invoked lambda lets the static be built by a loop while still being initialised
  // exactly once.
  static const std::string usage = [] {
    std::string text = kUsageHead;
    // Each option and command help already ends in a newline, so plain concatenation yields one
    // line per entry. The head ends with an empty line, which puts a blank line between the
    // synopsis and the options.
    for (const CliOption& option : CliOptions()) text += option.help;
    // This blank line separates the options block from the commands block.
    text += "\n";
    for (const CliCommand& command : CliCommands()) text += command.help;
    return text + kUsageFoot;
  }();
  return usage;
}

// args holds the command name first and is passed on whole, so every command reads its own
// arguments from index 1 onward. answerYes is forwarded unchanged, and each table lambda decides
// whether to use it.
int RunCliCommand(const std::vector<std::string>& args, Context& context, bool answerYes) {
  // An empty argument list is a usage error rather than a silent success.
  if (args.empty()) throw UsageError("no command given");
  const std::vector<CliCommand>& commands = CliCommands();
  // Matching is exact and case-sensitive, so for example "Help" is reported as an unknown command.
  const auto found = std::find_if(commands.begin(), commands.end(),
                                  [&](const CliCommand& command) { return args[0] == command.name; });
  if (found == commands.end()) throw UsageError("unknown command '" + args[0] + "'");
  // Whatever the command throws, such as UsageError or UserError, propagates unchanged to the
  // caller.
  return found->run(args, context, answerYes);
}

}  // namespace pagora
