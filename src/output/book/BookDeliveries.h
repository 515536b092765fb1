#pragma once

#include <string>

#include "output/book/BookStaging.h"

namespace pagora {

// Places a staged book in BOOKDIR as the request's kind: the HTML folder (and its
// preview), ZIP, CHM, MHT, package, pictures, PDF of pictures or printed PDF. Returns
// what it made (BOOKDIR for a folder of files). A new kind of book output is a
// delivery function in BookDeliveries.cpp and a row of its table.
std::string DeliverBook(const CatalogBook& book, const BookOutputRequest& request,
                        const BookPlace& place, StagedBook& staged, OutputFolder& destination,
                        Context& context);

// A finished file moved into BOOKDIR as `name`, or the next free name.
std::string PutInFolder(OutputFolder& destination, const std::string& made,
                        const std::string& name);

}  // namespace pagora
