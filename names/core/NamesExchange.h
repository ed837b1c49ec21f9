#pragma once

#include "core/CardImportReader.h"

namespace names {

class AddressBookDocument;
class RoloApp;

// The address book's File > Synchronize..., Import... and Export...: the host's
// workflows with the names' texts, its sixteen exchange fields named with the
// user's current labels, its import reader and its exporter.
class NamesExchange {
public:
    static void Synchronize(AddressBookDocument& doc);
    static void Import(AddressBookDocument& doc);
    static void Export(AddressBookDocument& doc);

    // Binds File > Synchronize..., Import... and Export... to doc's commands for a
    // window of doc that has come to the front (it unbinds them as it leaves).
    static void BindFileItems(AddressBookDocument& doc, const void* window);

    // The labels the application holds now.
    static CardImportReader::Labels LabelsOf(const RoloApp& app);
};

}  // namespace names
