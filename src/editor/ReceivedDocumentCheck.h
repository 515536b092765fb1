#pragma once

#include <string>
#include <string_view>

namespace pagora {

// What a received page or book may name: files of its own package only. Checked when
// the package is opened, so that neither its write-back nor its outputs ever carry a
// file of this computer's back to the sender.

// Why the received document `source` (a page, or a book with its pages), unpacked
// into `folder`, may not be opened, or empty: the book lists a file outside the
// package, a page's picture, background or music lies outside it, or a page's own
// HTML (a description, a setting shown in the catalog) refers to a local file outside
// it ("/home/...", "file:///...", "C:\\...", "../../...").
std::string ForeignFileOfDocument(const std::string& source, bool book, const std::string& folder,
                                  const std::string& appDir);

// The first reference of `html` (src, href, background, url(...) and the like) to a
// local file that is not below the folder the HTML lies in, or empty. Web addresses
// and data: URLs name nothing of this computer.
std::string LocalReferenceOutside(std::string_view html);

}  // namespace pagora
