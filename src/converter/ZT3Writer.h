#pragma once

// The program that writes native packages, as a package's document element
// names it ("origin" and "build"); the program's own writer and the converter
// both stamp what they write with it.
inline constexpr const char *zt3WriterOrigin = "org.zentaly.Zentaly";
inline constexpr const char *zt3WriterBuild = "1.0.900";

// The key of the intermediate UI settings that carries a document's "Packed" flag.
inline constexpr const char *zt3PackedSetting = "document.packed";
