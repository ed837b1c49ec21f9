#pragma once

#include <velcore/dav/DavConverter.h>

#include "vcard/CardVcard.h"

namespace names {

// The address book's cards as the resources of a CardDAV collection: one vCard per
// resource, through the card's own vCard mapping, so that what a card kept of a
// foreign vCard (e-mail, birthday, photo...) travels with it. The resource's UID and
// REV belong to the server copy, not to the card: they are set from the sync's uid and
// change time on the way out and taken off on the way in, so that a card read back is
// the card written.
class CardDavConverter : public vel::dav::DavConverter {
public:
    explicit CardDavConverter(CardVcard::Labels labels) : mapping_(std::move(labels)) {}

    vel::dav::DavKind Kind() const override { return vel::dav::DavKind::kAddressBook; }
    std::string ContentType() const override { return "text/vcard; charset=utf-8"; }
    std::string Extension() const override { return ".vcf"; }
    std::string ToBody(const vel::RecordData& data, const std::string& uid,
                       int64_t changed) const override;
    std::optional<Decoded> FromBody(const std::string& body) const override;

private:
    CardVcard mapping_;
};

}  // namespace names
