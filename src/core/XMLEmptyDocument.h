#pragma once

class XMLDocument;

// A new document without a root element that can take one later and be
// serialised; XMLDocument::init alone makes a shell with no tree behind it.
// The caller owns the one reference.
XMLDocument *XMLNewEmptyDocument();
