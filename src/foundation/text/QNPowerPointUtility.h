#pragma once

#include "platform/AttributedString.h"

#include <QByteArray>
#include <optional>

// Slide text that the converter hands over as DrawingML text bodies
// ("p:txBody") wrapped in a small WordprocessingML document, read back as
// rich text:
//
//     const auto text = QNPowerPointUtility::textFromWordMLDocument(bytes);
//     if (text) ...
//
// The bytes are parsed leniently (broken markup is recovered, nothing is
// fetched from the network or from external entities). Every paragraph
// ends with "\n"; a bulleted one starts with a tab, its marker and a tab.
// Links name relationships of a package part this reading has not got, so
// none is set.
namespace QNPowerPointUtility {

// The text bodies of the last "w:body" of the root, in order; none when
// there is no root, no body or no text body in it.
std::optional<platform::AttributedString> textFromWordMLDocument(const QByteArray &xml);

} // namespace QNPowerPointUtility
