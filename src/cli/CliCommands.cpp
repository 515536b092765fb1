#include "cli/CliCommands.h"

#include "cli/CliSupport.h"
#include "cli/Modules.h"

namespace pagora {

const char* const kCliUsage =
    "usage: pagora-cli [--appdir DIR] [--yes] [--inquiry] COMMAND ARGS...\n"
    "\n"
    "  --inquiry                     web outputs (html, zip, exe, preview, books) carry the\n"
    "                                inquiry form: the customer enters quantities, sees the\n"
    "                                totals and sends the inquiry by mail or as a CSV file;\n"
    "                                other outputs say where the form can be used\n"
    "\n"
    "  new PAGE.pgt | BOOK.pgs       create a new page, or an empty book named after its\n"
    "                                file (an existing file is kept unless --yes)\n"
    "  get PAGE.pgt KEY              print a setting, e.g. {Catalog编号}\n"
    "  set PAGE.pgt KEY VALUE        set a setting and save\n"
    "  field PAGE.pgt N FIELD VALUE  write field of item N and save; FIELD is one of\n"
    "                                picture number name price unit weight spec desc;\n"
    "                                a page package (.pga) is written back\n"
    "  items PAGE.pgt                print the items: N, picture, then the seven fields\n"
    "  import PAGE.pgt PATH...       import pictures (jpg, jpeg, png, gif, bmp) and folders\n"
    "                                (their jpg, jpeg and png files), and save\n"
    "  repair PAGE.pgt               repair a damaged page file and save\n"
    "  output PAGE.pgt KIND [--open] [--mail]\n"
    "                                generate the page and print the file made; KIND is\n"
    "                                settings (the page's own output kind), html, zip,\n"
    "                                mht, chm, pga, exe, preview, or jpg (one picture),\n"
    "                                jpg-paged (pictures a screen high) and pdf, laid out\n"
    "                                for a 1280 x 1024 desktop, xlsx (the quotation as a\n"
    "                                spreadsheet, a picture in each item's row) or\n"
    "                                pdf-print (A4 as the browser prints it, text that can\n"
    "                                be searched); --mail hands the file to the mail client\n"
    "  unpack PKG.pga                open a package and print the page or book it holds\n"
    "  book BOOK.pgs KIND            output a book; KIND: html, zip, chm, mht, pga, preview,\n"
    "                                jpg, jpg-paged, pdf, xlsx (one sheet a page),\n"
    "                                pdf-print (a bookmark a page)\n"
    "  book-add BOOK.pgs FILE...     add pages or other files to a book\n"
    "  quote-inquiry INQUIRY.csv [--page PAGE.pgt] [--out FILE.xlsx]\n"
    "                                turn an inquiry a customer saved from a catalog's\n"
    "                                inquiry form into an Excel quotation (quantities,\n"
    "                                amounts, totals, pictures) of the page it names (found\n"
    "                                by its catalog number among the saved pages, or\n"
    "                                given); written beside the inquiry unless --out\n"
    "  fill PAGE.pgt COMMAND [ANSWER] [--row R]\n"
    "                                a bulk command as if the current cell were on row R\n"
    "                                (default 1): number-from-picture, number-prefix, price,\n"
    "                                price-factor, name-from-picture, name-from-number,\n"
    "                                name-prefix, name, weight, weight-factor, unit, spec,\n"
    "                                copy-desc, copy-values\n"
    "  import-table PAGE.pgt TABLE [--key number|picture] [--map HEADING=FIELD]...\n"
    "                                write the values of a price list (.xlsx or .csv; a row\n"
    "                                among the first 20 names the columns: 编号/number,\n"
    "                                名称/name, 单价/price, 单位/unit, 重量/weight, 规格/spec,\n"
    "                                描述/description, 图片/picture; rows above it are the\n"
    "                                title) into the items its rows match; a row naming a\n"
    "                                new picture adds an item; --map reads another heading\n"
    "                                as a field, e.g. 备注=description\n"
    "  swap PAGE.pgt A B [--pictures] exchange two items (or only their pictures)\n"
    "  move PAGE.pgt FROM TO         move an item to another position\n"
    "  search KEYWORD [--book BOOK.pgs] [--case]\n"
    "                                saved pages (of the history, or of a book) holding it\n"
    "  annotate PAGE.pgt --text X,Y,TEXT... [--size W,H] [--font FAMILY,SIZE]\n"
    "         [--from N] [--to M] [--overwrite] [--absolute] [--colour RRGGBB] [--no-outline]\n"
    "                                write texts onto the items' pictures as JPEG copies\n"
    "                                NAME(2).jpg the items then use (or over them); X,Y\n"
    "                                were taken on a picture W x H and are scaled to each\n"
    "                                picture unless --absolute, the font with them; the\n"
    "                                texts are black with a white outline unless\n"
    "                                --colour or --no-outline; TEXT may hold {当前编号},\n"
    "                                {当前名称}, {当前价格}, {当前单位}, {当前重量},\n"
    "                                {当前规格} or {当前描述}\n"
    "  install-actions               add \"创建Catalog\" for JPEG files and folders to the\n"
    "                                file managers of the current user (Nautilus, Nemo,\n"
    "                                Dolphin, Thunar); the user's own entries stay\n"
    "  quick [--title T] [--out DIR] --kind KIND PATH...\n"
    "                                pictures and folders to a catalog in one step\n"
    "\n"
    "Messages are printed to stderr as \"[caption] text\"; questions are answered No\n"
    "unless --yes is given. Exit status: 0 done, 1 failed or nothing produced, 2 usage.\n";

using namespace cli;

int RunCliCommand(const std::vector<std::string>& args, Context& context, bool answerYes) {
  if (args.empty()) throw UsageError("no command given");
  const std::string& command = args[0];
  if (command == "new") return NewCommand(args, context, answerYes);
  if (command == "get") return GetCommand(args, context);
  if (command == "set") return SetCommand(args, context);
  if (command == "field") return FieldCommand(args, context, answerYes);
  if (command == "items") return ItemsCommand(args, context);
  if (command == "import") return ImportCommand(args, context);
  if (command == "repair") return RepairCommand(args, context);
  if (command == "output") return OutputCommand(args, context);
  if (command == "quick") return QuickCommand(args, context);
  if (command == "unpack") return UnpackCommand(args, context);
  if (command == "book") return BookCommand(args, context);
  if (command == "book-add") return BookAddCommand(args, context);
  if (command == "quote-inquiry") return QuoteInquiryCommand(args, context);
  if (command == "fill") return FillCommand(args, context);
  if (command == "import-table") return ImportTableCommand(args, context);
  if (command == "annotate") return RunAnnotateModule(args, context);
  if (command == "install-actions") return InstallActionsCommand(args, context);
  if (command == "swap") return SwapItemsCommand(args, context);
  if (command == "move") return MoveItemCommand(args, context);
  if (command == "search") return SearchCommand(args, context);
  throw UsageError("unknown command '" + command + "'");
}

}  // namespace pagora
