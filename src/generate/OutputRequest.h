#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pagora {

// What a caller asks GeneratePage for.
enum class PageOutputRequest {
  FromSettings,
  Zip,
  Mht,
  Exe,
  Html,
  Chm,
  Package,
  PackageSource,
  Preview,
  // The quotation as a spreadsheet: "Excel报价单(.xlsx)".
  Xlsx,
  // Printed by the browser into an A4 PDF with text: "PDF(可打印)".
  PrintPdf
};

// What a run delivers.
enum class OutputMode { Zip, Mht, Exe, Html, Chm, Package, PackageSource, Preview, Xlsx, PrintPdf };

// The output kinds a page setting {输出方式} can hold.
inline constexpr std::string_view kOutputChm = "CHM(帮助文件类型)";
inline constexpr std::string_view kOutputZip = "ZIP(压缩文件类型)";
inline constexpr std::string_view kOutputMht = "MHT(单文件网页)";
inline constexpr std::string_view kOutputHtml = "HTML(网页文件类型)";
inline constexpr std::string_view kOutputPackage = "PGA(Catalog包文件)";
// Asked for from the output menus only, never a value of the setting.
inline constexpr std::string_view kOutputXlsx = "Excel报价单(.xlsx)";

// The mode of a request; FromSettings reads the setting (surrounding blanks removed):
// unknown values give Zip, "单文件RAR" gives Exe, the package value gives the package
// source.
OutputMode ModeOfRequest(PageOutputRequest request, std::string_view outputSetting);

// How a generated page refers to a file it uses (`name` is its name in the output):
// the preview by the absolute path, a CHM and a page inside a book by the bare name,
// everything else by "images/" + the name.
struct PathStyle {
  bool preview = false;
  bool bareNames = false;
};
std::string SourceOf(const std::string& full, const std::string& name, const PathStyle& style);

}  // namespace pagora
