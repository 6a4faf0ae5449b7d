<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>FN</name>
    <message>
        <source>[ERROR] %1 failed with error code %2</source>
        <translation>[ERROR] %1 failed with error code %2</translation>
    </message>
    <message>
        <source>[ERROR] Bad point selection - two anchor points must be selected.</source>
        <translation>[ERROR] Bad point selection - two anchor points must be selected.</translation>
    </message>
    <message>
        <source>[ERROR] Sense of Rotation failed with error code %1.</source>
        <translation>[ERROR] Sense of Rotation failed with error code %1.</translation>
    </message>
    <message>
        <source>[ERROR] Invalid input data for function &quot;%1&quot;.</source>
        <translation>[ERROR] Invalid input data for function &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Point List</source>
        <translation>Point List</translation>
    </message>
</context>
<context>
    <name>OTFBitmapDisplay</name>
    <message>
        <source>OTF Bitmap Display</source>
        <translation>OTF Bitmap Display</translation>
    </message>
    <message>
        <source>Glyph Metrics</source>
        <translation>Glyph Metrics</translation>
    </message>
    <message>
        <source>width</source>
        <translation>width</translation>
    </message>
    <message>
        <source>horiBearingX</source>
        <translation>horiBearingX</translation>
    </message>
    <message>
        <source>vertBearingX</source>
        <translation>vertBearingX</translation>
    </message>
    <message>
        <source>height</source>
        <translation>height</translation>
    </message>
    <message>
        <source>horiBearingY</source>
        <translation>horiBearingY</translation>
    </message>
    <message>
        <source>vertBearingY</source>
        <translation>vertBearingY</translation>
    </message>
    <message>
        <source>horiAdvance</source>
        <translation>horiAdvance</translation>
    </message>
    <message>
        <source>vertAdvance</source>
        <translation>vertAdvance</translation>
    </message>
    <message>
        <source>TTC Selector</source>
        <translation>TTC Selector</translation>
    </message>
    <message>
        <source>View</source>
        <translation>View</translation>
    </message>
    <message>
        <source>Tables:</source>
        <translation>Tables:</translation>
    </message>
    <message>
        <source>Sizes:</source>
        <translation>Sizes:</translation>
    </message>
    <message>
        <source>Glyphs:</source>
        <translation>Glyphs:</translation>
    </message>
    <message>
        <source>Zoom:</source>
        <translation>Zoom:</translation>
    </message>
    <message>
        <source>Outline</source>
        <translation>Outline</translation>
    </message>
    <message>
        <source>Bitmap Viewer</source>
        <translation>Bitmap Viewer</translation>
    </message>
    <message>
        <source>%1; no glyph %2 in this strike</source>
        <translation>%1; no glyph %2 in this strike</translation>
    </message>
</context>
<context>
    <name>OTFChecker</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>OTF Consistency Checker</source>
        <translation>OTF Consistency Checker</translation>
    </message>
    <message>
        <source>TTC Selector</source>
        <translation>TTC Selector</translation>
    </message>
    <message>
        <source>Header</source>
        <translation>Header</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>Consistency Checker</source>
        <translation>Consistency Checker</translation>
    </message>
</context>
<context>
    <name>OTFCheckerHead</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Weight and Style</source>
        <translation>Weight and Style</translation>
    </message>
    <message>
        <source>&apos;OS/2&apos; table : fsSelection</source>
        <translation>&apos;OS/2&apos; table : fsSelection</translation>
    </message>
    <message>
        <source>&apos;OS/2&apos; table : usWeightClass</source>
        <translation>&apos;OS/2&apos; table : usWeightClass</translation>
    </message>
    <message>
        <source>&apos;head&apos; table : macStyle</source>
        <translation>&apos;head&apos; table : macStyle</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>Check</translation>
    </message>
    <message>
        <source>Font Metrics</source>
        <translation>Font Metrics</translation>
    </message>
    <message>
        <source>&apos;hhea&apos; table : ascender</source>
        <translation>&apos;hhea&apos; table : ascender</translation>
    </message>
    <message>
        <source>&apos;OS/2&apos; table : sTypoAscender</source>
        <translation>&apos;OS/2&apos; table : sTypoAscender</translation>
    </message>
    <message>
        <source>&apos;OS/2&apos; table : usWinAscent</source>
        <translation>&apos;OS/2&apos; table : usWinAscent</translation>
    </message>
    <message>
        <source>&apos;hhea&apos; table : descender</source>
        <translation>&apos;hhea&apos; table : descender</translation>
    </message>
    <message>
        <source>&apos;OS/2&apos; table : sTypoDescender</source>
        <translation>&apos;OS/2&apos; table : sTypoDescender</translation>
    </message>
    <message>
        <source>&apos;OS/2&apos; table : usWinDescent</source>
        <translation>&apos;OS/2&apos; table : usWinDescent</translation>
    </message>
    <message>
        <source>Italic Angle</source>
        <translation>Italic Angle</translation>
    </message>
    <message>
        <source>&apos;post&apos; table : italicAngle</source>
        <translation>&apos;post&apos; table : italicAngle</translation>
    </message>
    <message>
        <source>&apos;hhea&apos; table : caretSlopeRise</source>
        <translation>&apos;hhea&apos; table : caretSlopeRise</translation>
    </message>
    <message>
        <source>&apos;hhea&apos; table : caretSlopeRun</source>
        <translation>&apos;hhea&apos; table : caretSlopeRun</translation>
    </message>
    <message>
        <source>&apos;vhea&apos; table : caretSlopeRise</source>
        <translation>&apos;vhea&apos; table : caretSlopeRise</translation>
    </message>
    <message>
        <source>&apos;vhea&apos; table : caretSlopeRun</source>
        <translation>&apos;vhea&apos; table : caretSlopeRun</translation>
    </message>
    <message>
        <source>%1: %2 changed to %3</source>
        <translation>%1: %2 changed to %3</translation>
    </message>
    <message>
        <source>%1: the values agree, nothing was changed.</source>
        <translation>%1: the values agree, nothing was changed.</translation>
    </message>
    <message>
        <source>%1, changed:</source>
        <translation>%1, changed:</translation>
    </message>
</context>
<context>
    <name>OTFCheckerName</name>
    <message>
        <source>OTFCheckerName</source>
        <translation>OTFCheckerName</translation>
    </message>
    <message>
        <source>&apos;name&apos; table string info</source>
        <translation>&apos;name&apos; table string info</translation>
    </message>
    <message>
        <source>checker&apos;s big blah blah blah</source>
        <translation>checker&apos;s big blah blah blah</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Skip</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>Check</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>&apos;name&apos; table index %1 out of range 0 - %2.</source>
        <translation>&apos;name&apos; table index %1 out of range 0 - %2.</translation>
    </message>
    <message>
        <source>&apos;name&apos; table is empty</source>
        <translation>&apos;name&apos; table is empty</translation>
    </message>
    <message>
        <source>No name string selected.</source>
        <translation>No name string selected.</translation>
    </message>
    <message>
        <source>The Font Subfamily name distiguishes the font in a group with the same Font Family name (name ID 1). It is assumed to address style (italic, oblique) and weight variants only. A font with no particular differences in weight or style should have the string &quot;Regular&quot; stored in this position.</source>
        <translation>The Font Subfamily name distiguishes the font in a group with the same Font Family name (name ID 1). It is assumed to address style (italic, oblique) and weight variants only. A font with no particular differences in weight or style should have the string &quot;Regular&quot; stored in this position.</translation>
    </message>
    <message>
        <source>Current style/weight settings : fsSelection = %1, usWeightClass = %2, usWidthClass = %3, italicAngle = %4, macStyle = %5.</source>
        <translation>Current style/weight settings : fsSelection = %1, usWeightClass = %2, usWidthClass = %3, italicAngle = %4, macStyle = %5.</translation>
    </message>
    <message>
        <source>This Font Subfamily name seems to fit the OTF guidelines.</source>
        <translation>This Font Subfamily name seems to fit the OTF guidelines.</translation>
    </message>
    <message>
        <source>This Font Subfamily name does not fit the OTF guidlines.</source>
        <translation>This Font Subfamily name does not fit the OTF guidlines.</translation>
    </message>
    <message>
        <source>No OTF guideline information available about Font Subfamily names with Platform ID/Language ID other than 3/1033 (Microsoft, English (American)) or 1/0 (Macintosh, English).</source>
        <translation>No OTF guideline information available about Font Subfamily names with Platform ID/Language ID other than 3/1033 (Microsoft, English (American)) or 1/0 (Macintosh, English).</translation>
    </message>
    <message>
        <source>The Full font name should be a combination of strings 1 and 2. - Exception 1: a font that is &quot;Regular&quot; in string 2 uses only the family name of string 1. - Exception 2: for Microsoft platform strings of CFF OpenType fonts the full font name must be identical to the PostScript FontName in the CFF Name INDEX.</source>
        <translation>The Full font name should be a combination of strings 1 and 2. - Exception 1: a font that is &quot;Regular&quot; in string 2 uses only the family name of string 1. - Exception 2: for Microsoft platform strings of CFF OpenType fonts the full font name must be identical to the PostScript FontName in the CFF Name INDEX.</translation>
    </message>
    <message>
        <source>PostScript FontName of this CFF OpenType font is &quot;%1&quot;.</source>
        <translation>PostScript FontName of this CFF OpenType font is &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Font Family name (ID 1 ) is &quot;%1&quot;, Font Subfamily name (ID 2) is &quot;%2&quot;.</source>
        <translation>Font Family name (ID 1 ) is &quot;%1&quot;, Font Subfamily name (ID 2) is &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>This Full font name string seems to fit the OTF guidelines.</source>
        <translation>This Full font name string seems to fit the OTF guidelines.</translation>
    </message>
    <message>
        <source>This Full font name string does not fit the OTF guidelines.</source>
        <translation>This Full font name string does not fit the OTF guidelines.</translation>
    </message>
    <message>
        <source>Version string should begin with the syntax &apos;Version &lt;number&gt;.&lt;number&gt;&apos; (upper case, lower case, or mixed, with a space between &quot;Version&quot; and the number). The version number is one or more digits of value less than 65,535, a period, and one or more digits of value less than 65,535. Any character other than a digit ends the minor number; a character such as &quot;;&quot; helps to separate further version information.</source>
        <translation>Version string should begin with the syntax &apos;Version &lt;number&gt;.&lt;number&gt;&apos; (upper case, lower case, or mixed, with a space between &quot;Version&quot; and the number). The version number is one or more digits of value less than 65,535, a period, and one or more digits of value less than 65,535. Any character other than a digit ends the minor number; a character such as &quot;;&quot; helps to separate further version information.</translation>
    </message>
    <message>
        <source>This version string seems to fit the OTF guidelines.</source>
        <translation>This version string seems to fit the OTF guidelines.</translation>
    </message>
    <message>
        <source>This version string does not fit the OTF guidelines.</source>
        <translation>This version string does not fit the OTF guidelines.</translation>
    </message>
    <message>
        <source>The PostScript name string must be no longer than 63 characters, and restricted to the printable ASCII subset, codes 33 through 126, except for the 10 characters &apos;[](){}&lt;&gt;/%&apos;. Fonts with name ID 6 carry identical names for the (Platform;Encoding;Language) sets (1;0;0) (Macintosh;Roman;English) and (3;1;1033) (Microsoft;Unicode;English(American)); in CFF OpenType fonts these two names must also equal the font name in the CFF&apos;s Name INDEX.</source>
        <translation>The PostScript name string must be no longer than 63 characters, and restricted to the printable ASCII subset, codes 33 through 126, except for the 10 characters &apos;[](){}&lt;&gt;/%&apos;. Fonts with name ID 6 carry identical names for the (Platform;Encoding;Language) sets (1;0;0) (Macintosh;Roman;English) and (3;1;1033) (Microsoft;Unicode;English(American)); in CFF OpenType fonts these two names must also equal the font name in the CFF&apos;s Name INDEX.</translation>
    </message>
    <message>
        <source>This PostScript name string does not fit the OTF guidelines because it&apos;s longer than 63 characters.</source>
        <translation>This PostScript name string does not fit the OTF guidelines because it&apos;s longer than 63 characters.</translation>
    </message>
    <message>
        <source>This PostScript name string does not fit the OTF guidelines because it&apos;s not restricted to the permitted character subset.</source>
        <translation>This PostScript name string does not fit the OTF guidelines because it&apos;s not restricted to the permitted character subset.</translation>
    </message>
    <message>
        <source>This Macintosh PostScript name string does not fit the OTF guidelines because the respective Microsoft PostScript name string does not exist.</source>
        <translation>This Macintosh PostScript name string does not fit the OTF guidelines because the respective Microsoft PostScript name string does not exist.</translation>
    </message>
    <message>
        <source>This Macintosh PostScript name string does not fit the OTF guidelines because it differs from the respective Microsoft PostScript name string &quot;%1&quot;.</source>
        <translation>This Macintosh PostScript name string does not fit the OTF guidelines because it differs from the respective Microsoft PostScript name string &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>This Microsoft PostScript name string does not fit the OTF guidelines because the respective Macintosh PostScript name string does not exist.</source>
        <translation>This Microsoft PostScript name string does not fit the OTF guidelines because the respective Macintosh PostScript name string does not exist.</translation>
    </message>
    <message>
        <source>This Microsoft PostScript name string does not fit the OTF guidelines because it differs from the respective Macintosh PostScript name string &quot;%1&quot;.</source>
        <translation>This Microsoft PostScript name string does not fit the OTF guidelines because it differs from the respective Macintosh PostScript name string &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>This PostScript name string does not fit the OTF guidelines because it&apos;s none of the required (Platform;Encoding;Language) sets.</source>
        <translation>This PostScript name string does not fit the OTF guidelines because it&apos;s none of the required (Platform;Encoding;Language) sets.</translation>
    </message>
    <message>
        <source>This PostScript name string does not fit the OTF guidelines because it differs from the CFF PostScript FontName &quot;%1&quot;.</source>
        <translation>This PostScript name string does not fit the OTF guidelines because it differs from the CFF PostScript FontName &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>This PostScript name string seems to fit the OTF guidelines.</source>
        <translation>This PostScript name string seems to fit the OTF guidelines.</translation>
    </message>
    <message>
        <source>Trademark is used to save any trademark notice/information for this font. Such information should be based on legal advice. This is distinctly separate from the copyright notice.</source>
        <translation>Trademark is used to save any trademark notice/information for this font. Such information should be based on legal advice. This is distinctly separate from the copyright notice.</translation>
    </message>
    <message>
        <source>This Trademark string does not fit the OTF guidelines because it exactly matches the copyright notice in the name ID 0 string.</source>
        <translation>This Trademark string does not fit the OTF guidelines because it exactly matches the copyright notice in the name ID 0 string.</translation>
    </message>
    <message>
        <source>This Trademark string seems to fit the OTF guidelines.</source>
        <translation>This Trademark string seems to fit the OTF guidelines.</translation>
    </message>
    <message>
        <source>No OTF guideline information available about this name string.</source>
        <translation>No OTF guideline information available about this name string.</translation>
    </message>
</context>
<context>
    <name>OTFCheckerStatistics</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>xMin</source>
        <translation>xMin</translation>
    </message>
    <message>
        <source>yMin</source>
        <translation>yMin</translation>
    </message>
    <message>
        <source>xMax</source>
        <translation>xMax</translation>
    </message>
    <message>
        <source>yMax</source>
        <translation>yMax</translation>
    </message>
    <message>
        <source>FontBBox.left</source>
        <translation>FontBBox.left</translation>
    </message>
    <message>
        <source>FontBBox.bottom</source>
        <translation>FontBBox.bottom</translation>
    </message>
    <message>
        <source>FontBBox.right</source>
        <translation>FontBBox.right</translation>
    </message>
    <message>
        <source>FontBBox.top</source>
        <translation>FontBBox.top</translation>
    </message>
    <message>
        <source>advanceWidthMax</source>
        <translation>advanceWidthMax</translation>
    </message>
    <message>
        <source>minLeftSideBearing</source>
        <translation>minLeftSideBearing</translation>
    </message>
    <message>
        <source>minRightSideBearing</source>
        <translation>minRightSideBearing</translation>
    </message>
    <message>
        <source>xMaxExtent</source>
        <translation>xMaxExtent</translation>
    </message>
    <message>
        <source>advanceHeightMax</source>
        <translation>advanceHeightMax</translation>
    </message>
    <message>
        <source>minTopSideBearing</source>
        <translation>minTopSideBearing</translation>
    </message>
    <message>
        <source>minBottomSideBearing</source>
        <translation>minBottomSideBearing</translation>
    </message>
    <message>
        <source>yMaxExtent</source>
        <translation>yMaxExtent</translation>
    </message>
    <message>
        <source>maxPoints</source>
        <translation>maxPoints</translation>
    </message>
    <message>
        <source>maxContours</source>
        <translation>maxContours</translation>
    </message>
    <message>
        <source>maxCompositePoints</source>
        <translation>maxCompositePoints</translation>
    </message>
    <message>
        <source>maxCompositeContours</source>
        <translation>maxCompositeContours</translation>
    </message>
    <message>
        <source>maxZones</source>
        <translation>maxZones</translation>
    </message>
    <message>
        <source>maxTwilightPoints</source>
        <translation>maxTwilightPoints</translation>
    </message>
    <message>
        <source>maxStorage</source>
        <translation>maxStorage</translation>
    </message>
    <message>
        <source>maxFunctionDefs</source>
        <translation>maxFunctionDefs</translation>
    </message>
    <message>
        <source>maxInstructionDefs</source>
        <translation>maxInstructionDefs</translation>
    </message>
    <message>
        <source>maxStackElements</source>
        <translation>maxStackElements</translation>
    </message>
    <message>
        <source>maxSizeOfInstructions</source>
        <translation>maxSizeOfInstructions</translation>
    </message>
    <message>
        <source>maxComponentElements</source>
        <translation>maxComponentElements</translation>
    </message>
    <message>
        <source>maxComponentDepth</source>
        <translation>maxComponentDepth</translation>
    </message>
    <message>
        <source>&apos;head&apos; table</source>
        <translation>&apos;head&apos; table</translation>
    </message>
    <message>
        <source>&apos;CFF &apos; table</source>
        <translation>&apos;CFF &apos; table</translation>
    </message>
    <message>
        <source>&apos;maxp&apos; table</source>
        <translation>&apos;maxp&apos; table</translation>
    </message>
    <message>
        <source>&apos;hhea&apos; table</source>
        <translation>&apos;hhea&apos; table</translation>
    </message>
    <message>
        <source>&apos;vhea&apos; table</source>
        <translation>&apos;vhea&apos; table</translation>
    </message>
    <message>
        <source>GID</source>
        <translation>GID</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>Check</translation>
    </message>
    <message>
        <source>Uncheck</source>
        <translation>Uncheck</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>[ERROR] Calculation of font statistics failed.</source>
        <translation>[ERROR] Calculation of font statistics failed.</translation>
    </message>
    <message>
        <source>Click on values you don&apos;t want to apply.</source>
        <translation>Click on values you don&apos;t want to apply.</translation>
    </message>
    <message>
        <source>All values match.</source>
        <translation>All values match.</translation>
    </message>
</context>
<context>
    <name>OTFCheckerVersion</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>&apos;head&apos; table : fontRevision</source>
        <translation>&apos;head&apos; table : fontRevision</translation>
    </message>
    <message>
        <source>&apos;CFF &apos; table : CIDFontVersion</source>
        <translation>&apos;CFF &apos; table : CIDFontVersion</translation>
    </message>
    <message>
        <source>&apos;CFF &apos; table : CIDFontRevision </source>
        <translation>&apos;CFF &apos; table : CIDFontRevision </translation>
    </message>
    <message>
        <source>&apos;CFF &apos; table : version</source>
        <translation>&apos;CFF &apos; table : version</translation>
    </message>
    <message>
        <source>&apos;name&apos; table nameID 5 Version strings</source>
        <translation>&apos;name&apos; table nameID 5 Version strings</translation>
    </message>
    <message>
        <source>(5) [1;0;0;5] Macintosh; Roman; English; Version string</source>
        <translation>(5) [1;0;0;5] Macintosh; Roman; English; Version string</translation>
    </message>
    <message>
        <source>no version strings in &apos;name&apos; table</source>
        <translation>no version strings in &apos;name&apos; table</translation>
    </message>
    <message>
        <source>&apos;name&apos; table is missing</source>
        <translation>&apos;name&apos; table is missing</translation>
    </message>
    <message>
        <source>none</source>
        <translation>none</translation>
    </message>
</context>
<context>
    <name>OTFContextualDisplay</name>
    <message>
        <source>OTFContextualDisplay</source>
        <translation>OTFContextualDisplay</translation>
    </message>
    <message>
        <source>Contextual Lookup</source>
        <translation>Contextual Lookup</translation>
    </message>
    <message>
        <source>Subtable information display.</source>
        <translation>Subtable information display.</translation>
    </message>
    <message>
        <source>ppem</source>
        <translation>ppem</translation>
    </message>
    <message>
        <source>Backtrack</source>
        <translation>Backtrack</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>Lookahead</source>
        <translation>Lookahead</translation>
    </message>
    <message>
        <source>[NOTE] Glyph based (chaining) contextual lookup not yet supported.</source>
        <translation>[NOTE] Glyph based (chaining) contextual lookup not yet supported.</translation>
    </message>
    <message>
        <source>[WARNING] Unknown Context type in %1 Lookup #%2 Subtable #%3</source>
        <translation>[WARNING] Unknown Context type in %1 Lookup #%2 Subtable #%3</translation>
    </message>
    <message>
        <source>Subtable information not available.</source>
        <translation>Subtable information not available.</translation>
    </message>
    <message>
        <source>%1#%2, %3 %4 </source>
        <translation>%1#%2, %3 %4 </translation>
    </message>
    <message>
        <source>(glyph class based), %1#%2.</source>
        <translation>(glyph class based), %1#%2.</translation>
    </message>
    <message>
        <source>(glyph coverage based).</source>
        <translation>(glyph coverage based).</translation>
    </message>
</context>
<context>
    <name>OTFFeatureExportDialog</name>
    <message>
        <source>Feature Export Dialog</source>
        <translation>Feature Export Dialog</translation>
    </message>
    <message>
        <source>Choose which of the existing layout tables you wish to export:</source>
        <translation>Choose which of the existing layout tables you wish to export:</translation>
    </message>
    <message>
        <source>Export &apos;BASE&apos; table.</source>
        <translation>Export &apos;BASE&apos; table.</translation>
    </message>
    <message>
        <source>Export &apos;GDEF&apos; table.</source>
        <translation>Export &apos;GDEF&apos; table.</translation>
    </message>
    <message>
        <source>Export &apos;GPOS&apos; table.</source>
        <translation>Export &apos;GPOS&apos; table.</translation>
    </message>
    <message>
        <source>Export &apos;GSUB&apos; table.</source>
        <translation>Export &apos;GSUB&apos; table.</translation>
    </message>
</context>
<context>
    <name>OTFFeatureImportDialog</name>
    <message>
        <source>Feature Import Dialog</source>
        <translation>Feature Import Dialog</translation>
    </message>
    <message>
        <source>Choose which of the imported layout tables you wish to add, replace, or merge:</source>
        <translation>Choose which of the imported layout tables you wish to add, replace, or merge:</translation>
    </message>
    <message>
        <source>Add imported version of &apos;BASE&apos; table.</source>
        <translation>Add imported version of &apos;BASE&apos; table.</translation>
    </message>
    <message>
        <source>Add imported version of &apos;GDEF&apos; table.</source>
        <translation>Add imported version of &apos;GDEF&apos; table.</translation>
    </message>
    <message>
        <source>Add imported version of &apos;GPOS&apos; table.</source>
        <translation>Add imported version of &apos;GPOS&apos; table.</translation>
    </message>
    <message>
        <source>Add imported version of &apos;GSUB&apos; table.</source>
        <translation>Add imported version of &apos;GSUB&apos; table.</translation>
    </message>
    <message>
        <source>Add imported version of &apos;name&apos; table.</source>
        <translation>Add imported version of &apos;name&apos; table.</translation>
    </message>
</context>
<context>
    <name>OTFFontDisplay</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Glyph Set and Code Ranges</source>
        <translation>Glyph Set and Code Ranges</translation>
    </message>
    <message>
        <source>TTC Selector</source>
        <translation>TTC Selector</translation>
    </message>
    <message>
        <source>View</source>
        <translation>View</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Outline</source>
        <translation>Outline</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>Indices</source>
        <translation>Indices</translation>
    </message>
    <message>
        <source>Box</source>
        <translation>Box</translation>
    </message>
    <message>
        <source>hhea asc/dsc</source>
        <translation>hhea asc/dsc</translation>
    </message>
    <message>
        <source>typo asc/dsc</source>
        <translation>typo asc/dsc</translation>
    </message>
    <message>
        <source>win asc/dsc</source>
        <translation>win asc/dsc</translation>
    </message>
    <message>
        <source>Gridfit</source>
        <translation>Gridfit</translation>
    </message>
    <message>
        <source>Grayscale</source>
        <translation>Grayscale</translation>
    </message>
    <message>
        <source>Dist:</source>
        <translation>Dist:</translation>
    </message>
    <message>
        <source>Split:</source>
        <translation>Split:</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>Print...</translation>
    </message>
    <message>
        <source>Font Viewer</source>
        <translation>Font Viewer</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a code. The field takes codes and ranges separated by commas: hexadecimal as U+6C38, uni6C38, 0x6C38 or 6C38, decimal as 27704 (digits only), a range as U+0041-U+005A.</source>
        <translation>&quot;%1&quot; is not a code. The field takes codes and ranges separated by commas: hexadecimal as U+6C38, uni6C38, 0x6C38 or 6C38, decimal as 27704 (digits only), a range as U+0041-U+005A.</translation>
    </message>
</context>
<context>
    <name>OTFGPOSDisplay1</name>
    <message>
        <source>OTFGPOSDisplay1</source>
        <translation>OTFGPOSDisplay1</translation>
    </message>
    <message>
        <source>Single Adjustment Lookup</source>
        <translation>Single Adjustment Lookup</translation>
    </message>
    <message>
        <source>Subtable information display.</source>
        <translation>Subtable information display.</translation>
    </message>
    <message>
        <source>View</source>
        <translation>View</translation>
    </message>
    <message>
        <source>ppem:</source>
        <translation>ppem:</translation>
    </message>
    <message>
        <source>write horizontally</source>
        <translation>write horizontally</translation>
    </message>
    <message>
        <source>write vertically</source>
        <translation>write vertically</translation>
    </message>
    <message>
        <source>Glyph 1</source>
        <translation>Glyph 1</translation>
    </message>
    <message>
        <source>Glyph Index:</source>
        <translation>Glyph Index:</translation>
    </message>
    <message>
        <source>XPlacement:</source>
        <translation>XPlacement:</translation>
    </message>
    <message>
        <source>YPlacement:</source>
        <translation>YPlacement:</translation>
    </message>
    <message>
        <source>XAdvance:</source>
        <translation>XAdvance:</translation>
    </message>
    <message>
        <source>YAdvance:</source>
        <translation>YAdvance:</translation>
    </message>
    <message>
        <source>Glyph 2</source>
        <translation>Glyph 2</translation>
    </message>
    <message>
        <source>[NOTE] &apos;GPOS&apos; positioning format %1 not supported for lookup type %2.</source>
        <translation>[NOTE] &apos;GPOS&apos; positioning format %1 not supported for lookup type %2.</translation>
    </message>
    <message>
        <source>Glyph Index</source>
        <translation>Glyph Index</translation>
    </message>
    <message>
        <source>Class Value</source>
        <translation>Class Value</translation>
    </message>
    <message>
        <source>SubTable information not available.</source>
        <translation>SubTable information not available.</translation>
    </message>
    <message>
        <source>SubTable#%1, </source>
        <translation>SubTable#%1, </translation>
    </message>
    <message>
        <source>PosFormat %1 (one value for all glyphs), GIDValues#%2.</source>
        <translation>PosFormat %1 (one value for all glyphs), GIDValues#%2.</translation>
    </message>
    <message>
        <source>PosFormat %1 (one value for each glyph), GIDValues#%2.</source>
        <translation>PosFormat %1 (one value for each glyph), GIDValues#%2.</translation>
    </message>
    <message>
        <source>PosFormat %1 (unknown format), value list #%2.</source>
        <translation>PosFormat %1 (unknown format), value list #%2.</translation>
    </message>
    <message>
        <source>PosFormat %1 (glyph index based), GIDPairValues#%2.</source>
        <translation>PosFormat %1 (glyph index based), GIDPairValues#%2.</translation>
    </message>
    <message>
        <source>PosFormat %1 (glyph class based), ClassPairValues#%2.</source>
        <translation>PosFormat %1 (glyph class based), ClassPairValues#%2.</translation>
    </message>
    <message>
        <source>PosFormat %1 (unknown format), pair value list #%2.</source>
        <translation>PosFormat %1 (unknown format), pair value list #%2.</translation>
    </message>
</context>
<context>
    <name>OTFGPOSDisplay2</name>
    <message>
        <source>OTFGPOSDisplay2</source>
        <translation>OTFGPOSDisplay2</translation>
    </message>
    <message>
        <source>Mark To Base Attachment Lookup</source>
        <translation>Mark To Base Attachment Lookup</translation>
    </message>
    <message>
        <source>ppem:</source>
        <translation>ppem:</translation>
    </message>
</context>
<context>
    <name>OTFGPOSDisplay3</name>
    <message>
        <source>OTFGPOSDisplay3</source>
        <translation>OTFGPOSDisplay3</translation>
    </message>
    <message>
        <source>Single Adjustment Lookup</source>
        <translation>Single Adjustment Lookup</translation>
    </message>
    <message>
        <source>Subtable information display.</source>
        <translation>Subtable information display.</translation>
    </message>
    <message>
        <source>View</source>
        <translation>View</translation>
    </message>
    <message>
        <source>ppem:</source>
        <translation>ppem:</translation>
    </message>
    <message>
        <source>write horizontally</source>
        <translation>write horizontally</translation>
    </message>
    <message>
        <source>write vertically</source>
        <translation>write vertically</translation>
    </message>
    <message>
        <source>Glyph 1</source>
        <translation>Glyph 1</translation>
    </message>
    <message>
        <source>Glyph Index:</source>
        <translation>Glyph Index:</translation>
    </message>
    <message>
        <source>XPlacement:</source>
        <translation>XPlacement:</translation>
    </message>
    <message>
        <source>YPlacement:</source>
        <translation>YPlacement:</translation>
    </message>
    <message>
        <source>XAdvance:</source>
        <translation>XAdvance:</translation>
    </message>
    <message>
        <source>YAdvance:</source>
        <translation>YAdvance:</translation>
    </message>
    <message>
        <source>Glyph 2</source>
        <translation>Glyph 2</translation>
    </message>
    <message>
        <source>[NOTE] &apos;GPOS&apos; positioning format %1 not supported for lookup type %2.</source>
        <translation>[NOTE] &apos;GPOS&apos; positioning format %1 not supported for lookup type %2.</translation>
    </message>
    <message>
        <source>Glyph Index</source>
        <translation>Glyph Index</translation>
    </message>
    <message>
        <source>Class Value</source>
        <translation>Class Value</translation>
    </message>
    <message>
        <source>SubTable information not available.</source>
        <translation>SubTable information not available.</translation>
    </message>
    <message>
        <source>SubTable#%1, </source>
        <translation>SubTable#%1, </translation>
    </message>
    <message>
        <source>PosFormat %1 (one value for all glyphs), GIDValues#%2.</source>
        <translation>PosFormat %1 (one value for all glyphs), GIDValues#%2.</translation>
    </message>
    <message>
        <source>PosFormat %1 (one value for each glyph), GIDValues#%2.</source>
        <translation>PosFormat %1 (one value for each glyph), GIDValues#%2.</translation>
    </message>
    <message>
        <source>PosFormat %1 (unknown format), value list #%2.</source>
        <translation>PosFormat %1 (unknown format), value list #%2.</translation>
    </message>
    <message>
        <source>PosFormat %1 (glyph index based), GIDPairValues#%2.</source>
        <translation>PosFormat %1 (glyph index based), GIDPairValues#%2.</translation>
    </message>
    <message>
        <source>PosFormat %1 (glyph class based), ClassPairValues#%2.</source>
        <translation>PosFormat %1 (glyph class based), ClassPairValues#%2.</translation>
    </message>
    <message>
        <source>PosFormat %1 (unknown format), pair value list #%2.</source>
        <translation>PosFormat %1 (unknown format), pair value list #%2.</translation>
    </message>
</context>
<context>
    <name>OTFGPOSDisplay4</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>ppem</source>
        <translation>ppem</translation>
    </message>
    <message>
        <source>Mark Glyph</source>
        <translation>Mark Glyph</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Y</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>Base Glyph</source>
        <translation>Base Glyph</translation>
    </message>
    <message>
        <source>Component</source>
        <translation>Component</translation>
    </message>
    <message>
        <source>[WARNING] More than 1 subtables per attachment lookup not supported.</source>
        <translation>[WARNING] More than 1 subtables per attachment lookup not supported.</translation>
    </message>
    <message>
        <source>Mark Glyph (#%1,GID=%2,Class=%3)</source>
        <translation>Mark Glyph (#%1,GID=%2,Class=%3)</translation>
    </message>
    <message>
        <source>Mark1 Glyph (#%1,GID=%2,Class=%3)</source>
        <translation>Mark1 Glyph (#%1,GID=%2,Class=%3)</translation>
    </message>
    <message>
        <source>Base Glyph (#%1,GID=%2)</source>
        <translation>Base Glyph (#%1,GID=%2)</translation>
    </message>
    <message>
        <source>Ligature Glyph (#%1,GID=%2)</source>
        <translation>Ligature Glyph (#%1,GID=%2)</translation>
    </message>
    <message>
        <source>Mark2 Glyph (#%1,GID=%2)</source>
        <translation>Mark2 Glyph (#%1,GID=%2)</translation>
    </message>
</context>
<context>
    <name>OTFGSUBDisplay1</name>
    <message>
        <source>OTFGSUBDisplay1</source>
        <translation>OTFGSUBDisplay1</translation>
    </message>
    <message>
        <source>Single Substitution Lookup</source>
        <translation>Single Substitution Lookup</translation>
    </message>
    <message>
        <source>replace glyph</source>
        <translation>replace glyph</translation>
    </message>
    <message>
        <source>with glyph</source>
        <translation>with glyph</translation>
    </message>
    <message>
        <source>replace: (%1) &apos;</source>
        <translation>replace: (%1) &apos;</translation>
    </message>
    <message>
        <source>input: (%1) &apos;</source>
        <translation>input: (%1) &apos;</translation>
    </message>
    <message>
        <source>ligature: (%1) &apos;</source>
        <translation>ligature: (%1) &apos;</translation>
    </message>
    <message>
        <source>source: (%1) &apos;</source>
        <translation>source: (%1) &apos;</translation>
    </message>
    <message>
        <source>output is empty</source>
        <translation>output is empty</translation>
    </message>
    <message>
        <source>no variant available</source>
        <translation>no variant available</translation>
    </message>
    <message>
        <source>no component available</source>
        <translation>no component available</translation>
    </message>
    <message>
        <source>output %1: (%2) &apos;</source>
        <translation>output %1: (%2) &apos;</translation>
    </message>
    <message>
        <source>variant %1: (%2) &apos;</source>
        <translation>variant %1: (%2) &apos;</translation>
    </message>
    <message>
        <source>component %1: (%2) &apos;</source>
        <translation>component %1: (%2) &apos;</translation>
    </message>
    <message>
        <source>with: (%1) &apos;</source>
        <translation>with: (%1) &apos;</translation>
    </message>
    <message>
        <source>target: (%1) &apos;</source>
        <translation>target: (%1) &apos;</translation>
    </message>
</context>
<context>
    <name>OTFGSUBDisplay4</name>
    <message>
        <source>OTFContextualDisplay</source>
        <translation>OTFContextualDisplay</translation>
    </message>
    <message>
        <source>Substitution Lookup</source>
        <translation>Substitution Lookup</translation>
    </message>
    <message>
        <source>Subtable information display.</source>
        <translation>Subtable information display.</translation>
    </message>
    <message>
        <source>ppem:</source>
        <translation>ppem:</translation>
    </message>
    <message>
        <source>Substitution information not available.</source>
        <translation>Substitution information not available.</translation>
    </message>
</context>
<context>
    <name>OTFGlyfCopyTool</name>
    <message>
        <source>OTFGlyfCopyTool</source>
        <translation>OTFGlyfCopyTool</translation>
    </message>
    <message>
        <source>Glyph Copy Tool</source>
        <translation>Glyph Copy Tool</translation>
    </message>
    <message>
        <source>Select Source Glyph</source>
        <translation>Select Source Glyph</translation>
    </message>
    <message>
        <source>Source Font:</source>
        <translation>Source Font:</translation>
    </message>
    <message>
        <source>Source Glyph Index (GID):</source>
        <translation>Source Glyph Index (GID):</translation>
    </message>
    <message>
        <source>Source Unicode:</source>
        <translation>Source Unicode:</translation>
    </message>
    <message>
        <source>Select Target Glyph</source>
        <translation>Select Target Glyph</translation>
    </message>
    <message>
        <source>Target Font:</source>
        <translation>Target Font:</translation>
    </message>
    <message>
        <source>same as source font</source>
        <translation>same as source font</translation>
    </message>
    <message>
        <source>Target Glyph Index (GID):</source>
        <translation>Target Glyph Index (GID):</translation>
    </message>
    <message>
        <source>Supersede Existing Glyph</source>
        <translation>Supersede Existing Glyph</translation>
    </message>
    <message>
        <source>Target Unicode:</source>
        <translation>Target Unicode:</translation>
    </message>
    <message>
        <source>Copy Instructions</source>
        <translation>Copy Instructions</translation>
    </message>
    <message>
        <source>Save Target Font after Copy</source>
        <translation>Save Target Font after Copy</translation>
    </message>
    <message>
        <source>Open Fonts ...</source>
        <translation>Open Fonts ...</translation>
    </message>
    <message>
        <source>Copy Source Glyph To Target Glyph</source>
        <translation>Copy Source Glyph To Target Glyph</translation>
    </message>
    <message>
        <source>[ERROR] Glyph Copy Tool failure : %1.</source>
        <translation>[ERROR] Glyph Copy Tool failure : %1.</translation>
    </message>
    <message>
        <source>Save changes to file &quot;%1&quot;?</source>
        <translation>Save changes to file &quot;%1&quot;?</translation>
    </message>
    <message>
        <source>[WARNING] Glyph display may fail because target font has not been saved.</source>
        <translation>[WARNING] Glyph display may fail because target font has not been saved.</translation>
    </message>
    <message>
        <source>Supersede Target Glyph by Source Glyph</source>
        <translation>Supersede Target Glyph by Source Glyph</translation>
    </message>
    <message>
        <source>Glyph Index (GID) Selector:</source>
        <translation>Glyph Index (GID) Selector:</translation>
    </message>
    <message>
        <source>Append Source Glyph to Target Font</source>
        <translation>Append Source Glyph to Target Font</translation>
    </message>
    <message>
        <source>component nesting of GID %1 deeper than %2 levels</source>
        <translation>component nesting of GID %1 deeper than %2 levels</translation>
    </message>
    <message>
        <source>GID %1 is a component of itself</source>
        <translation>GID %1 is a component of itself</translation>
    </message>
    <message>
        <source>GID %1 needs more than 65535 component copies</source>
        <translation>GID %1 needs more than 65535 component copies</translation>
    </message>
    <message>
        <source>copy clipboard to target GID %1 failed</source>
        <translation>copy clipboard to target GID %1 failed</translation>
    </message>
    <message>
        <source>missing target CFF glyph id</source>
        <translation>missing target CFF glyph id</translation>
    </message>
    <message>
        <source>target glyph name of %1 bytes longer than 255 bytes</source>
        <translation>target glyph name of %1 bytes longer than 255 bytes</translation>
    </message>
    <message>
        <source>copy source GID %1 to clipboard failed</source>
        <translation>copy source GID %1 to clipboard failed</translation>
    </message>
    <message>
        <source>update component %1 GID to %2 failed</source>
        <translation>update component %1 GID to %2 failed</translation>
    </message>
    <message>
        <source>empty source file node</source>
        <translation>empty source file node</translation>
    </message>
    <message>
        <source>empty target file node</source>
        <translation>empty target file node</translation>
    </message>
    <message>
        <source>no write permission for target file node</source>
        <translation>no write permission for target file node</translation>
    </message>
    <message>
        <source>missing source OTF main node</source>
        <translation>missing source OTF main node</translation>
    </message>
    <message>
        <source>missing target OTF main node</source>
        <translation>missing target OTF main node</translation>
    </message>
    <message>
        <source>missing source &apos;glyf&apos; or &apos;CFF &apos; table</source>
        <translation>missing source &apos;glyf&apos; or &apos;CFF &apos; table</translation>
    </message>
    <message>
        <source>missing target &apos;glyf&apos; or &apos;CFF &apos; table</source>
        <translation>missing target &apos;glyf&apos; or &apos;CFF &apos; table</translation>
    </message>
    <message>
        <source>invalid source glyph index %1</source>
        <translation>invalid source glyph index %1</translation>
    </message>
    <message>
        <source>invalid target glyph index %1</source>
        <translation>invalid target glyph index %1</translation>
    </message>
    <message>
        <source>refused to copy GID %1 to itself</source>
        <translation>refused to copy GID %1 to itself</translation>
    </message>
    <message>
        <source>cannot copy GID %1 to GID %2 which is a component of GID %1</source>
        <translation>cannot copy GID %1 to GID %2 which is a component of GID %1</translation>
    </message>
    <message>
        <source>%1 (the glyph was copied to GID %2)</source>
        <translation>%1 (the glyph was copied to GID %2)</translation>
    </message>
    <message>
        <source>failed to create new format 12 &apos;cmap&apos; subtable for unicode %1%2</source>
        <translation>failed to create new format 12 &apos;cmap&apos; subtable for unicode %1%2</translation>
    </message>
    <message>
        <source>[NOTE] &apos;cmap&apos; subtable %1=3 %2=10 %3=12 created for unicode %4%5 &gt; 0xffff.</source>
        <translation>[NOTE] &apos;cmap&apos; subtable %1=3 %2=10 %3=12 created for unicode %4%5 &gt; 0xffff.</translation>
    </message>
    <message>
        <source>failed to add new code/GID entry at &apos;cmap&apos; subtable #%1</source>
        <translation>failed to add new code/GID entry at &apos;cmap&apos; subtable #%1</translation>
    </message>
</context>
<context>
    <name>OTFGlyfDisplay</name>
    <message>
        <source>OTFGlyfDisplay</source>
        <translation>OTFGlyfDisplay</translation>
    </message>
    <message>
        <source>TTC Selector</source>
        <translation>TTC Selector</translation>
    </message>
    <message>
        <source>Glyph Set and Code Selector</source>
        <translation>Glyph Set and Code Selector</translation>
    </message>
    <message>
        <source>GID:</source>
        <translation>GID:</translation>
    </message>
    <message>
        <source>Enter</source>
        <translation>Enter</translation>
    </message>
    <message>
        <source>Glyph Encoding Editor</source>
        <translation>Glyph Encoding Editor</translation>
    </message>
    <message>
        <source>PostScript Name:</source>
        <translation>PostScript Name:</translation>
    </message>
    <message>
        <source>View</source>
        <translation>View</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Outline</source>
        <translation>Outline</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>Indices</source>
        <translation>Indices</translation>
    </message>
    <message>
        <source>Box</source>
        <translation>Box</translation>
    </message>
    <message>
        <source>hhea asc/dsc</source>
        <translation>hhea asc/dsc</translation>
    </message>
    <message>
        <source>typo asc/dsc</source>
        <translation>typo asc/dsc</translation>
    </message>
    <message>
        <source>win asc/dsc</source>
        <translation>win asc/dsc</translation>
    </message>
    <message>
        <source>Hints</source>
        <translation>Hints</translation>
    </message>
    <message>
        <source>Gridfit</source>
        <translation>Gridfit</translation>
    </message>
    <message>
        <source>Grayscale</source>
        <translation>Grayscale</translation>
    </message>
    <message>
        <source>ppem:</source>
        <translation>ppem:</translation>
    </message>
    <message>
        <source>Zoom:</source>
        <translation>Zoom:</translation>
    </message>
    <message>
        <source>Bounding Box</source>
        <translation>Bounding Box</translation>
    </message>
    <message>
        <source>xMin:</source>
        <translation>xMin:</translation>
    </message>
    <message>
        <source>yMin:</source>
        <translation>yMin:</translation>
    </message>
    <message>
        <source>xMax:</source>
        <translation>xMax:</translation>
    </message>
    <message>
        <source>yMax:</source>
        <translation>yMax:</translation>
    </message>
    <message>
        <source>Metrics Editor</source>
        <translation>Metrics Editor</translation>
    </message>
    <message>
        <source>LSB:</source>
        <translation>LSB:</translation>
    </message>
    <message>
        <source>ADW:</source>
        <translation>ADW:</translation>
    </message>
    <message>
        <source>TSB:</source>
        <translation>TSB:</translation>
    </message>
    <message>
        <source>ADH:</source>
        <translation>ADH:</translation>
    </message>
    <message>
        <source>Print ...</source>
        <translation>Print ...</translation>
    </message>
    <message>
        <source>Glyph Viewer</source>
        <translation>Glyph Viewer</translation>
    </message>
    <message>
        <source>[ERROR] Unknown edit &apos;cmap&apos; task number %1.</source>
        <translation>[ERROR] Unknown edit &apos;cmap&apos; task number %1.</translation>
    </message>
</context>
<context>
    <name>OTFKernDisplay</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>TTC Selector</source>
        <translation>TTC Selector</translation>
    </message>
    <message>
        <source>ppem</source>
        <translation>ppem</translation>
    </message>
    <message>
        <source>Subtable</source>
        <translation>Subtable</translation>
    </message>
    <message>
        <source>&apos;kern&apos; Table Viewer</source>
        <translation>&apos;kern&apos; Table Viewer</translation>
    </message>
    <message>
        <source>Subtable %1</source>
        <translation>Subtable %1</translation>
    </message>
</context>
<context>
    <name>OTFLayoutDisplay</name>
    <message>
        <source>OTFLayoutDisplay</source>
        <translation>OTFLayoutDisplay</translation>
    </message>
    <message>
        <source>TTC Selector</source>
        <translation>TTC Selector</translation>
    </message>
    <message>
        <source>Layout Table</source>
        <translation>Layout Table</translation>
    </message>
    <message>
        <source>Script</source>
        <translation>Script</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Feature</source>
        <translation>Feature</translation>
    </message>
    <message>
        <source>Lookup</source>
        <translation>Lookup</translation>
    </message>
    <message>
        <source>Subtable View</source>
        <translation>Subtable View</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>GPOS/GSUB Viewer</source>
        <translation>GPOS/GSUB Viewer</translation>
    </message>
    <message>
        <source>&lt;any&gt;</source>
        <translation>&lt;any&gt;</translation>
    </message>
    <message>
        <source>&lt;default&gt;</source>
        <translation>&lt;default&gt;</translation>
    </message>
    <message>
        <source>Sorry, no display available for &apos;%1&apos; lookup type %2.</source>
        <translation>Sorry, no display available for &apos;%1&apos; lookup type %2.</translation>
    </message>
    <message>
        <source>Sorry, no &apos;%1&apos; table lookup selected for display.</source>
        <translation>Sorry, no &apos;%1&apos; table lookup selected for display.</translation>
    </message>
    <message>
        <source>Sorry, no &apos;GPOS&apos; or &apos;GSUB&apos; table in this font.</source>
        <translation>Sorry, no &apos;GPOS&apos; or &apos;GSUB&apos; table in this font.</translation>
    </message>
</context>
<context>
    <name>OTFLayoutReport</name>
    <message>
        <source>positioning table:</source>
        <translation>positioning table:</translation>
    </message>
    <message>
        <source>&lt;b&gt;substitution table:&lt;/b&gt;&lt;br /&gt;
</source>
        <translation>&lt;b&gt;substitution table:&lt;/b&gt;&lt;br /&gt;
</translation>
    </message>
    <message>
        <source>&apos;%1&apos; Table Report</source>
        <translation>&apos;%1&apos; Table Report</translation>
    </message>
    <message>
        <source>no layout table selected</source>
        <translation>no layout table selected</translation>
    </message>
    <message>
        <source>&lt;b&gt;script:&lt;/b&gt; &lt;i&gt;not specified&lt;/i&gt;</source>
        <translation>&lt;b&gt;script:&lt;/b&gt; &lt;i&gt;not specified&lt;/i&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;script:&lt;/b&gt; (index=%1) </source>
        <translation>&lt;b&gt;script:&lt;/b&gt; (index=%1) </translation>
    </message>
    <message>
        <source>&lt;b&gt;language system:&lt;/b&gt; &lt;i&gt;default&lt;/i&gt;</source>
        <translation>&lt;b&gt;language system:&lt;/b&gt; &lt;i&gt;default&lt;/i&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;language system:&lt;/b&gt; &lt;i&gt;not specified&lt;/i&gt;</source>
        <translation>&lt;b&gt;language system:&lt;/b&gt; &lt;i&gt;not specified&lt;/i&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;language system:&lt;/b&gt; (index=%1) </source>
        <translation>&lt;b&gt;language system:&lt;/b&gt; (index=%1) </translation>
    </message>
    <message>
        <source>&lt;b&gt;feature:&lt;/b&gt; &lt;i&gt;not specified&lt;/i&gt;</source>
        <translation>&lt;b&gt;feature:&lt;/b&gt; &lt;i&gt;not specified&lt;/i&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;feature:&lt;/b&gt; (index=%1) </source>
        <translation>&lt;b&gt;feature:&lt;/b&gt; (index=%1) </translation>
    </message>
    <message>
        <source>&lt;b&gt;lookup:&lt;/b&gt; &lt;i&gt;not specified&lt;/i&gt;</source>
        <translation>&lt;b&gt;lookup:&lt;/b&gt; &lt;i&gt;not specified&lt;/i&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;lookup:&lt;/b&gt; (index=%1,type=%2) </source>
        <translation>&lt;b&gt;lookup:&lt;/b&gt; (index=%1,type=%2) </translation>
    </message>
    <message>
        <source>not directly refered to by any feature.</source>
        <translation>not directly refered to by any feature.</translation>
    </message>
    <message>
        <source>refered to by features: </source>
        <translation>refered to by features: </translation>
    </message>
    <message>
        <source>&lt;li&gt;&lt;i&gt;Sorry, no report available for GPOS lookup type %1.&lt;/i&gt;&lt;/li&gt;</source>
        <translation>&lt;li&gt;&lt;i&gt;Sorry, no report available for GPOS lookup type %1.&lt;/i&gt;&lt;/li&gt;</translation>
    </message>
    <message>
        <source>&lt;li&gt;&lt;i&gt;Sorry, no report available for GSUB lookup type %1.&lt;/i&gt;&lt;/li&gt;</source>
        <translation>&lt;li&gt;&lt;i&gt;Sorry, no report available for GSUB lookup type %1.&lt;/i&gt;&lt;/li&gt;</translation>
    </message>
    <message>
        <source>substitution table:</source>
        <translation>substitution table:</translation>
    </message>
    <message>
        <source>&lt;table&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;#&lt;/b&gt;&lt;/td&gt;&lt;td&gt;&lt;b&gt;glyph&lt;/b&gt;&lt;/td&gt;&lt;td&gt;&lt;b&gt;positioning&lt;/b&gt;&lt;/td&gt;&lt;/tr&gt;
</source>
        <translation>&lt;table&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;#&lt;/b&gt;&lt;/td&gt;&lt;td&gt;&lt;b&gt;glyph&lt;/b&gt;&lt;/td&gt;&lt;td&gt;&lt;b&gt;positioning&lt;/b&gt;&lt;/td&gt;&lt;/tr&gt;
</translation>
    </message>
    <message>
        <source>&lt;table&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;#&lt;/b&gt;&lt;/td&gt;&lt;td&gt;&lt;b&gt;glyph 1&lt;/b&gt;&lt;/td&gt;&lt;td&gt;&lt;b&gt;glyph 2&lt;/b&gt;&lt;/td&gt;&lt;td&gt;&lt;b&gt;positioning&lt;/b&gt;&lt;/td&gt;&lt;/tr&gt;
</source>
        <translation>&lt;table&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;#&lt;/b&gt;&lt;/td&gt;&lt;td&gt;&lt;b&gt;glyph 1&lt;/b&gt;&lt;/td&gt;&lt;td&gt;&lt;b&gt;glyph 2&lt;/b&gt;&lt;/td&gt;&lt;td&gt;&lt;b&gt;positioning&lt;/b&gt;&lt;/td&gt;&lt;/tr&gt;
</translation>
    </message>
    <message>
        <source>&lt;table&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;#&lt;/b&gt;&lt;/td&gt;&lt;td&gt;&lt;b&gt;replace glyph&lt;/b&gt;&lt;/td&gt;&lt;td&gt;&lt;b&gt;with glyph&lt;/b&gt;&lt;/td&gt;&lt;/tr&gt;
</source>
        <translation>&lt;table&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;#&lt;/b&gt;&lt;/td&gt;&lt;td&gt;&lt;b&gt;replace glyph&lt;/b&gt;&lt;/td&gt;&lt;td&gt;&lt;b&gt;with glyph&lt;/b&gt;&lt;/td&gt;&lt;/tr&gt;
</translation>
    </message>
    <message>
        <source>&lt;table&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;#&lt;/b&gt;&lt;/td&gt;&lt;td&gt;&lt;b&gt;glyph&lt;/b&gt;&lt;/td&gt;&lt;td&gt;&lt;b&gt;alternatives&lt;/b&gt;&lt;/td&gt;&lt;/tr&gt;
</source>
        <translation>&lt;table&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;#&lt;/b&gt;&lt;/td&gt;&lt;td&gt;&lt;b&gt;glyph&lt;/b&gt;&lt;/td&gt;&lt;td&gt;&lt;b&gt;alternatives&lt;/b&gt;&lt;/td&gt;&lt;/tr&gt;
</translation>
    </message>
    <message>
        <source>&lt;table&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;#&lt;/b&gt;&lt;/td&gt;&lt;td&gt;&lt;b&gt;ligature&lt;/b&gt;&lt;/td&gt;&lt;td&gt;&lt;b&gt;components&lt;/b&gt;&lt;/td&gt;&lt;/tr&gt;
</source>
        <translation>&lt;table&gt;&lt;tr&gt;&lt;td&gt;&lt;b&gt;#&lt;/b&gt;&lt;/td&gt;&lt;td&gt;&lt;b&gt;ligature&lt;/b&gt;&lt;/td&gt;&lt;td&gt;&lt;b&gt;components&lt;/b&gt;&lt;/td&gt;&lt;/tr&gt;
</translation>
    </message>
    <message>
        <source>mark 1 array:</source>
        <translation>mark 1 array:</translation>
    </message>
    <message>
        <source>mark array:</source>
        <translation>mark array:</translation>
    </message>
    <message>
        <source>mark 2 array:</source>
        <translation>mark 2 array:</translation>
    </message>
    <message>
        <source>base array:</source>
        <translation>base array:</translation>
    </message>
    <message>
        <source>mark 1</source>
        <translation>mark 1</translation>
    </message>
    <message>
        <source>mark</source>
        <translation>mark</translation>
    </message>
    <message>
        <source>ligature array:</source>
        <translation>ligature array:</translation>
    </message>
    <message>
        <source>class</source>
        <translation>class</translation>
    </message>
    <message>
        <source>anchor</source>
        <translation>anchor</translation>
    </message>
    <message>
        <source>mark 2</source>
        <translation>mark 2</translation>
    </message>
    <message>
        <source>base</source>
        <translation>base</translation>
    </message>
    <message>
        <source>ligature</source>
        <translation>ligature</translation>
    </message>
    <message>
        <source>component</source>
        <translation>component</translation>
    </message>
    <message>
        <source>&lt;li&gt;&lt;b&gt;context %1:&lt;/b&gt;&lt;br /&gt;&lt;/li&gt;
</source>
        <translation>&lt;li&gt;&lt;b&gt;context %1:&lt;/b&gt;&lt;br /&gt;&lt;/li&gt;
</translation>
    </message>
    <message>
        <source>&lt;li&gt;&lt;i&gt;backtrack sequence:&lt;/i&gt;&lt;br /&gt;
</source>
        <translation>&lt;li&gt;&lt;i&gt;backtrack sequence:&lt;/i&gt;&lt;br /&gt;
</translation>
    </message>
    <message>
        <source>&lt;li&gt;&lt;i&gt;backtrack sequence is empty&lt;/i&gt;&lt;br /&gt;&lt;/li&gt;
</source>
        <translation>&lt;li&gt;&lt;i&gt;backtrack sequence is empty&lt;/i&gt;&lt;br /&gt;&lt;/li&gt;
</translation>
    </message>
    <message>
        <source>&lt;li&gt;&lt;i&gt;input sequence:&lt;/i&gt;&lt;br /&gt;
</source>
        <translation>&lt;li&gt;&lt;i&gt;input sequence:&lt;/i&gt;&lt;br /&gt;
</translation>
    </message>
    <message>
        <source>&lt;li&gt;&lt;i&gt;input sequence is empty&lt;/i&gt;&lt;br /&gt;&lt;/li&gt;
</source>
        <translation>&lt;li&gt;&lt;i&gt;input sequence is empty&lt;/i&gt;&lt;br /&gt;&lt;/li&gt;
</translation>
    </message>
    <message>
        <source>&lt;li&gt;&lt;i&gt;lookahead sequence:&lt;/i&gt;&lt;br /&gt;
</source>
        <translation>&lt;li&gt;&lt;i&gt;lookahead sequence:&lt;/i&gt;&lt;br /&gt;
</translation>
    </message>
    <message>
        <source>&lt;li&gt;&lt;i&gt;lookahead sequence is empty&lt;/i&gt;&lt;br /&gt;&lt;/li&gt;
</source>
        <translation>&lt;li&gt;&lt;i&gt;lookahead sequence is empty&lt;/i&gt;&lt;br /&gt;&lt;/li&gt;
</translation>
    </message>
    <message>
        <source>&lt;td&gt;&lt;b&gt;position %1&lt;/b&gt;&lt;/td&gt;</source>
        <translation>&lt;td&gt;&lt;b&gt;position %1&lt;/b&gt;&lt;/td&gt;</translation>
    </message>
    <message>
        <source>no lookups specified to apply at any position</source>
        <translation>no lookups specified to apply at any position</translation>
    </message>
    <message>
        <source>&lt;li&gt;&lt;i&gt;at input position %1 apply lookup:&lt;/i&gt;&lt;br /&gt; (index=%2,type=%3) </source>
        <translation>&lt;li&gt;&lt;i&gt;at input position %1 apply lookup:&lt;/i&gt;&lt;br /&gt; (index=%2,type=%3) </translation>
    </message>
    <message>
        <source>lookup %1 is already being expanded: the expansion stops here.</source>
        <translation>lookup %1 is already being expanded: the expansion stops here.</translation>
    </message>
    <message>
        <source>lookups nest deeper than %1 levels: the expansion stops here.</source>
        <translation>lookups nest deeper than %1 levels: the expansion stops here.</translation>
    </message>
</context>
<context>
    <name>OTFLookupDisplay</name>
    <message>
        <source>(%1) Single Adjustment</source>
        <translation>(%1) Single Adjustment</translation>
    </message>
    <message>
        <source>(%1) Pair Adjustment</source>
        <translation>(%1) Pair Adjustment</translation>
    </message>
    <message>
        <source>(%1) Cursive Attachment</source>
        <translation>(%1) Cursive Attachment</translation>
    </message>
    <message>
        <source>(%1) Mark to Base Attachment</source>
        <translation>(%1) Mark to Base Attachment</translation>
    </message>
    <message>
        <source>(%1) Mark to Ligature Attachment</source>
        <translation>(%1) Mark to Ligature Attachment</translation>
    </message>
    <message>
        <source>(%1) Mark to Mark Attachment</source>
        <translation>(%1) Mark to Mark Attachment</translation>
    </message>
    <message>
        <source>(%1) Contextual Positioning</source>
        <translation>(%1) Contextual Positioning</translation>
    </message>
    <message>
        <source>(%1) Chaining Contextual Positioning</source>
        <translation>(%1) Chaining Contextual Positioning</translation>
    </message>
    <message>
        <source>(%1) Single Substitution</source>
        <translation>(%1) Single Substitution</translation>
    </message>
    <message>
        <source>(%1) Multiple Substitution</source>
        <translation>(%1) Multiple Substitution</translation>
    </message>
    <message>
        <source>(%1) Alternate Substitution</source>
        <translation>(%1) Alternate Substitution</translation>
    </message>
    <message>
        <source>(%1) Ligature Substitution</source>
        <translation>(%1) Ligature Substitution</translation>
    </message>
    <message>
        <source>(%1) Contextual Substitution</source>
        <translation>(%1) Contextual Substitution</translation>
    </message>
    <message>
        <source>(%1) Chaining Contextual Substitution</source>
        <translation>(%1) Chaining Contextual Substitution</translation>
    </message>
    <message>
        <source>(%1) Unknown GPOS Lookup Type %2</source>
        <translation>(%1) Unknown GPOS Lookup Type %2</translation>
    </message>
    <message>
        <source>(%1) Unknown GSUB Lookup Type %2</source>
        <translation>(%1) Unknown GSUB Lookup Type %2</translation>
    </message>
    <message>
        <source>Unknown OTF Layout Table</source>
        <translation>Unknown OTF Layout Table</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>node dictionary is empty</source>
        <translation>node dictionary is empty</translation>
    </message>
    <message>
        <source>[ERROR] Cannot create a temporary file for the text dump: %1.</source>
        <translation>[ERROR] Cannot create a temporary file for the text dump: %1.</translation>
    </message>
    <message>
        <source>[ERROR] Cannot read the text dump file &quot;%1&quot;: %2.</source>
        <translation>[ERROR] Cannot read the text dump file &quot;%1&quot;: %2.</translation>
    </message>
    <message>
        <source>[ERROR] Symbolic link &quot;%1&quot; does not lead to a file; nothing was written.</source>
        <translation>[ERROR] Symbolic link &quot;%1&quot; does not lead to a file; nothing was written.</translation>
    </message>
    <message>
        <source>[ERROR] Folder &quot;%1&quot; does not exist.</source>
        <translation>[ERROR] Folder &quot;%1&quot; does not exist.</translation>
    </message>
    <message>
        <source>[ERROR] File &quot;%1&quot; access denied.</source>
        <translation>[ERROR] File &quot;%1&quot; access denied.</translation>
    </message>
    <message>
        <source>[ERROR] File not specified.</source>
        <translation>[ERROR] File not specified.</translation>
    </message>
    <message>
        <source>[ERROR] File &quot;%1&quot; does not exist.</source>
        <translation>[ERROR] File &quot;%1&quot; does not exist.</translation>
    </message>
    <message>
        <source>[ERROR] File &quot;%1&quot; is not a regular file.</source>
        <translation>[ERROR] File &quot;%1&quot; is not a regular file.</translation>
    </message>
    <message>
        <source>[ERROR] Format of file &quot;%1&quot; not supported.</source>
        <translation>[ERROR] Format of file &quot;%1&quot; not supported.</translation>
    </message>
    <message>
        <source>(read only)</source>
        <translation>(read only)</translation>
    </message>
    <message>
        <source>[ERROR] QVYRff::moveValue(%1) : out of memory.</source>
        <translation>[ERROR] QVYRff::moveValue(%1) : out of memory.</translation>
    </message>
    <message>
        <source>[ERROR] QVYRff::moveValue(%1) : size mismatch (source=%2,target=%3).</source>
        <translation>[ERROR] QVYRff::moveValue(%1) : size mismatch (source=%2,target=%3).</translation>
    </message>
    <message>
        <source>[ERROR] QVYROutline constructor failed.</source>
        <translation>[ERROR] QVYROutline constructor failed.</translation>
    </message>
    <message>
        <source>[ERROR] update bezier data failed.</source>
        <translation>[ERROR] update bezier data failed.</translation>
    </message>
    <message>
        <source>[WARNING] invalid bezier point order in character %1.</source>
        <translation>[WARNING] invalid bezier point order in character %1.</translation>
    </message>
    <message>
        <source>[WARNING] possibly open contour in character %1.</source>
        <translation>[WARNING] possibly open contour in character %1.</translation>
    </message>
    <message>
        <source>[ERROR] kxb_shift_selected_points() failed with error code %1</source>
        <translation>[ERROR] kxb_shift_selected_points() failed with error code %1</translation>
    </message>
    <message>
        <source>[ERROR] kxb_remove_selected_points() failed with error code %1.</source>
        <translation>[ERROR] kxb_remove_selected_points() failed with error code %1.</translation>
    </message>
    <message>
        <source>[ERROR] kxb_remove_selected_contours() failed with error code %1.</source>
        <translation>[ERROR] kxb_remove_selected_contours() failed with error code %1.</translation>
    </message>
    <message>
        <source>[ERROR] kxb_convert() failed with error code %1.</source>
        <translation>[ERROR] kxb_convert() failed with error code %1.</translation>
    </message>
    <message>
        <source>[ERROR] kxb_append_selected_contours() failed with error code %1.</source>
        <translation>[ERROR] kxb_append_selected_contours() failed with error code %1.</translation>
    </message>
    <message>
        <source>[WARNING] Invalid sequence of bezier points in glyph %1.</source>
        <translation>[WARNING] Invalid sequence of bezier points in glyph %1.</translation>
    </message>
    <message>
        <source>[WARNING] Invalid point type %1 in glyph %2.</source>
        <translation>[WARNING] Invalid point type %1 in glyph %2.</translation>
    </message>
    <message>
        <source>[ERROR] kxb_walk_segments() failed with error code %1.</source>
        <translation>[ERROR] kxb_walk_segments() failed with error code %1.</translation>
    </message>
    <message>
        <source>Font-%1-%2</source>
        <translation>Font-%1-%2</translation>
    </message>
    <message>
        <source>Unknown Glyph Encoding</source>
        <translation>Unknown Glyph Encoding</translation>
    </message>
    <message>
        <source>Font %1</source>
        <translation>Font %1</translation>
    </message>
    <message>
        <source>[ERROR] setOutline(fid=%1,cid=%2,outline) not yet implemented.</source>
        <translation>[ERROR] setOutline(fid=%1,cid=%2,outline) not yet implemented.</translation>
    </message>
    <message>
        <source>[ERROR] setHorizontalMetrics(fid=%1,cid=%2,lsb=%3,adw=%4) not yet implemented.</source>
        <translation>[ERROR] setHorizontalMetrics(fid=%1,cid=%2,lsb=%3,adw=%4) not yet implemented.</translation>
    </message>
    <message>
        <source>[ERROR] setVerticalMetrics(fid=%1,cid=%2,tsb=%3,adh=%4) not yet implemented.</source>
        <translation>[ERROR] setVerticalMetrics(fid=%1,cid=%2,tsb=%3,adh=%4) not yet implemented.</translation>
    </message>
    <message>
        <source>[ERROR] revertGlyph(fid=%1,cid=%2) not yet implemented.</source>
        <translation>[ERROR] revertGlyph(fid=%1,cid=%2) not yet implemented.</translation>
    </message>
    <message>
        <source>[ERROR] newGlyph(fontindex=%1) not yet implemented.</source>
        <translation>[ERROR] newGlyph(fontindex=%1) not yet implemented.</translation>
    </message>
    <message>
        <source>[ERROR] glyphVersionOriginal(fid=%1,cid=%2) not yet implemented.</source>
        <translation>[ERROR] glyphVersionOriginal(fid=%1,cid=%2) not yet implemented.</translation>
    </message>
    <message>
        <source>[ERROR] glyphVersionCurrent(fid=%1,cid=%2) not yet implemented.</source>
        <translation>[ERROR] glyphVersionCurrent(fid=%1,cid=%2) not yet implemented.</translation>
    </message>
    <message>
        <source>[ERROR] glyphChanged(fid=%1,cid=%2,incr=%3) not yet implemented.</source>
        <translation>[ERROR] glyphChanged(fid=%1,cid=%2,incr=%3) not yet implemented.</translation>
    </message>
    <message>
        <source>[ERROR] glyphFlags(fid=%1,cid=%2) not yet implemented.</source>
        <translation>[ERROR] glyphFlags(fid=%1,cid=%2) not yet implemented.</translation>
    </message>
    <message>
        <source>[WARNING] Node %1 : coverage table too short (only %2 of %3 required GIDs).</source>
        <translation>[WARNING] Node %1 : coverage table too short (only %2 of %3 required GIDs).</translation>
    </message>
    <message>
        <source>[ERROR] Node &quot;%1&quot; is read-only.</source>
        <translation>[ERROR] Node &quot;%1&quot; is read-only.</translation>
    </message>
    <message>
        <source>(out of memory)</source>
        <translation>(out of memory)</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>out of memory</translation>
    </message>
    <message>
        <source>[ERROR] %1() failed with error code %2 %3.</source>
        <translation>[ERROR] %1() failed with error code %2 %3.</translation>
    </message>
</context>
<context>
    <name>QVYRApplication</name>
    <message>
        <source>[NOTE] Open log for %1 on %2.</source>
        <translation>[NOTE] Open log for %1 on %2.</translation>
    </message>
    <message>
        <source>[NOTE] Close log for %1 on %2.</source>
        <translation>[NOTE] Close log for %1 on %2.</translation>
    </message>
    <message>
        <source>[ERROR] Unable to open log file &quot;%1&quot;: %2.</source>
        <translation>[ERROR] Unable to open log file &quot;%1&quot;: %2.</translation>
    </message>
    <message>
        <source>[ERROR] Unable to load internal translation file &quot;%1&quot;.</source>
        <translation>[ERROR] Unable to load internal translation file &quot;%1&quot;.</translation>
    </message>
</context>
<context>
    <name>QVYRAutohintingSetup</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Recognition of Stems</source>
        <translation>Recognition of Stems</translation>
    </message>
    <message>
        <source>Straight Stems</source>
        <translation>Straight Stems</translation>
    </message>
    <message>
        <source>Curve Stems</source>
        <translation>Curve Stems</translation>
    </message>
    <message>
        <source>Diagonal Stems</source>
        <translation>Diagonal Stems</translation>
    </message>
    <message>
        <source>Tolerance for Recognition of Straight Stems [units]:</source>
        <translation>Tolerance for Recognition of Straight Stems [units]:</translation>
    </message>
    <message>
        <source>Minimum Length of Straight Stems [units]</source>
        <translation>Minimum Length of Straight Stems [units]</translation>
    </message>
    <message>
        <source>Base Size [unitsPerEm]:</source>
        <translation>Base Size [unitsPerEm]:</translation>
    </message>
    <message>
        <source>Key Characters</source>
        <translation>Key Characters</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>Unicode</source>
        <translation>Unicode</translation>
    </message>
    <message>
        <source>GID</source>
        <translation>GID</translation>
    </message>
    <message>
        <source>baseline:</source>
        <translation>baseline:</translation>
    </message>
    <message>
        <source>0x00000000</source>
        <translation>0x00000000</translation>
    </message>
    <message>
        <source>baseline overshoot:</source>
        <translation>baseline overshoot:</translation>
    </message>
    <message>
        <source>ascender:</source>
        <translation>ascender:</translation>
    </message>
    <message>
        <source>ascender overshoot:</source>
        <translation>ascender overshoot:</translation>
    </message>
    <message>
        <source>xheight:</source>
        <translation>xheight:</translation>
    </message>
    <message>
        <source>xheight overshoot:</source>
        <translation>xheight overshoot:</translation>
    </message>
    <message>
        <source>capheight:</source>
        <translation>capheight:</translation>
    </message>
    <message>
        <source>capheight overshoot:</source>
        <translation>capheight overshoot:</translation>
    </message>
    <message>
        <source>figureheight:</source>
        <translation>figureheight:</translation>
    </message>
    <message>
        <source>figureheight overshoot:</source>
        <translation>figureheight overshoot:</translation>
    </message>
    <message>
        <source>descender:</source>
        <translation>descender:</translation>
    </message>
    <message>
        <source>Ignore Baselines</source>
        <translation>Ignore Baselines</translation>
    </message>
    <message>
        <source>Autohint all unhinted glyphs when saving font.</source>
        <translation>Autohint all unhinted glyphs when saving font.</translation>
    </message>
</context>
<context>
    <name>QVYRBkgCharSetup</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Show Flags</source>
        <translation>Show Flags</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Outline</source>
        <translation>Outline</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>Indices</source>
        <translation>Indices</translation>
    </message>
    <message>
        <source>Box</source>
        <translation>Box</translation>
    </message>
    <message>
        <source>hhea asc/dsc</source>
        <translation>hhea asc/dsc</translation>
    </message>
    <message>
        <source>typo asc/dsc</source>
        <translation>typo asc/dsc</translation>
    </message>
    <message>
        <source>win asc/dsc</source>
        <translation>win asc/dsc</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Match left side bearings.</source>
        <translation>Match left side bearings.</translation>
    </message>
    <message>
        <source>Match right side bearings.</source>
        <translation>Match right side bearings.</translation>
    </message>
    <message>
        <source>Match minimum x-values.</source>
        <translation>Match minimum x-values.</translation>
    </message>
    <message>
        <source>Match maximum x-values.</source>
        <translation>Match maximum x-values.</translation>
    </message>
    <message>
        <source>Match horizontal centers.</source>
        <translation>Match horizontal centers.</translation>
    </message>
</context>
<context>
    <name>QVYRCharImportDialog</name>
    <message>
        <source>Character Import Dialog</source>
        <translation>Character Import Dialog</translation>
    </message>
    <message>
        <source>Choose treatment of character metrics.</source>
        <translation>Choose treatment of character metrics.</translation>
    </message>
    <message>
        <source>Use metrics of imported character.</source>
        <translation>Use metrics of imported character.</translation>
    </message>
    <message>
        <source>Use metrics of original character.</source>
        <translation>Use metrics of original character.</translation>
    </message>
</context>
<context>
    <name>QVYRCharSettingsSetup</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Show Flags</source>
        <translation>Show Flags</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Outline</source>
        <translation>Outline</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>Indices</source>
        <translation>Indices</translation>
    </message>
    <message>
        <source>Box</source>
        <translation>Box</translation>
    </message>
    <message>
        <source>hhea asc/dsc</source>
        <translation>hhea asc/dsc</translation>
    </message>
    <message>
        <source>typo asc/dsc</source>
        <translation>typo asc/dsc</translation>
    </message>
    <message>
        <source>win asc/dsc</source>
        <translation>win asc/dsc</translation>
    </message>
    <message>
        <source>Hints</source>
        <translation>Hints</translation>
    </message>
    <message>
        <source>Colors</source>
        <translation>Colors</translation>
    </message>
    <message>
        <source>Start Points</source>
        <translation>Start Points</translation>
    </message>
    <message>
        <source>Anchor Points</source>
        <translation>Anchor Points</translation>
    </message>
    <message>
        <source>Soft Anchors</source>
        <translation>Soft Anchors</translation>
    </message>
    <message>
        <source>Control Points</source>
        <translation>Control Points</translation>
    </message>
    <message>
        <source>Point Indices</source>
        <translation>Point Indices</translation>
    </message>
    <message>
        <source>Side Bearings</source>
        <translation>Side Bearings</translation>
    </message>
    <message>
        <source>Base Line</source>
        <translation>Base Line</translation>
    </message>
    <message>
        <source>Info Text</source>
        <translation>Info Text</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Selection</translation>
    </message>
</context>
<context>
    <name>QVYRFrgCharSetup</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Show Flags</source>
        <translation>Show Flags</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Box</source>
        <translation>Box</translation>
    </message>
    <message>
        <source>Outline</source>
        <translation>Outline</translation>
    </message>
    <message>
        <source>hhea asc/dsc</source>
        <translation>hhea asc/dsc</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>typo asc/dsc</source>
        <translation>typo asc/dsc</translation>
    </message>
    <message>
        <source>Indices</source>
        <translation>Indices</translation>
    </message>
    <message>
        <source>win asc/dsc</source>
        <translation>win asc/dsc</translation>
    </message>
    <message>
        <source>Hints</source>
        <translation>Hints</translation>
    </message>
</context>
<context>
    <name>QVYRLogView</name>
    <message>
        <source>no lines of nothing</source>
        <translation>no lines of nothing</translation>
    </message>
    <message>
        <source>line %1-%2 of %3</source>
        <translation>line %1-%2 of %3</translation>
    </message>
    <message>
        <source>expression found at line %1 of %2</source>
        <translation>expression found at line %1 of %2</translation>
    </message>
    <message>
        <source>expression not found starting from line %1</source>
        <translation>expression not found starting from line %1</translation>
    </message>
    <message>
        <source>mouse button pressed at line %1 of %2</source>
        <translation>mouse button pressed at line %1 of %2</translation>
    </message>
    <message>
        <source>text file (*.txt)</source>
        <translation>text file (*.txt)</translation>
    </message>
    <message>
        <source>[ERROR] Unable to save text to file &quot;%1&quot;: %2.</source>
        <translation>[ERROR] Unable to save text to file &quot;%1&quot;: %2.</translation>
    </message>
    <message>
        <source>cannot read &quot;%1&quot;: %2</source>
        <translation>cannot read &quot;%1&quot;: %2</translation>
    </message>
</context>
<context>
    <name>QVYRMessenger</name>
    <message>
        <source>Messages</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>Messenger</source>
        <translation>Messenger</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Save As Text File ...</source>
        <translation>Save As Text File ...</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>line info</source>
        <translation>line info</translation>
    </message>
    <message>
        <source>Save Log Messages</source>
        <translation>Save Log Messages</translation>
    </message>
</context>
<context>
    <name>QVYROutline</name>
    <message>
        <source>[ERROR] Insert point failed with error code %1.</source>
        <translation>[ERROR] Insert point failed with error code %1.</translation>
    </message>
    <message>
        <source>[ERROR] Change point label failed with error code %1.</source>
        <translation>[ERROR] Change point label failed with error code %1.</translation>
    </message>
</context>
<context>
    <name>QVYRPreferencesDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>no options page selected</source>
        <translation>no options page selected</translation>
    </message>
</context>
<context>
    <name>QVYRffAffineSetup</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>m11</source>
        <translation>m11</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>m22</source>
        <translation>m22</translation>
    </message>
    <message>
        <source>m21</source>
        <translation>m21</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>m12</source>
        <translation>m12</translation>
    </message>
    <message>
        <source>dx</source>
        <translation>dx</translation>
    </message>
    <message>
        <source>dy</source>
        <translation>dy</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;body style=&quot;font-family:&apos;Courier&apos;; font-size:9pt;&quot;&gt;&lt;p style=&quot;margin:0px;&quot;&gt;x&apos; = m11*x + m21*y + dx&lt;/p&gt;&lt;p style=&quot;margin:0px;&quot;&gt;y&apos; = m22*y + m12*x + dy&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;body style=&quot;font-family:&apos;Courier&apos;; font-size:9pt;&quot;&gt;&lt;p style=&quot;margin:0px;&quot;&gt;x&apos; = m11*x + m21*y + dx&lt;/p&gt;&lt;p style=&quot;margin:0px;&quot;&gt;y&apos; = m22*y + m12*x + dy&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Reset Matrix</source>
        <translation>Reset Matrix</translation>
    </message>
    <message>
        <source>Execute Transformation</source>
        <translation>Execute Transformation</translation>
    </message>
</context>
<context>
    <name>QVYRffBASEAxisList</name>
    <message>
        <source>[ERROR] Fixup list node &quot;%1&quot; to format level failed with error code %2.</source>
        <translation>[ERROR] Fixup list node &quot;%1&quot; to format level failed with error code %2.</translation>
    </message>
</context>
<context>
    <name>QVYRffBrowserMainWindow</name>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Open...</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Ctrl+W</source>
        <translation>Ctrl+W</translation>
    </message>
    <message>
        <source>Clos&amp;e All</source>
        <translation>Clos&amp;e All</translation>
    </message>
    <message>
        <source>Ctrl+E</source>
        <translation>Ctrl+E</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Save &amp;As...</translation>
    </message>
    <message>
        <source>Ctrl+A</source>
        <translation>Ctrl+A</translation>
    </message>
    <message>
        <source>Save A&amp;ll</source>
        <translation>Save A&amp;ll</translation>
    </message>
    <message>
        <source>Ctrl+L</source>
        <translation>Ctrl+L</translation>
    </message>
    <message>
        <source>&amp;Import...</source>
        <translation>&amp;Import...</translation>
    </message>
    <message>
        <source>E&amp;xport...</source>
        <translation>E&amp;xport...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Print...</translation>
    </message>
    <message>
        <source>Ctrl+P</source>
        <translation>Ctrl+P</translation>
    </message>
    <message>
        <source>Pre&amp;ferences</source>
        <translation>Pre&amp;ferences</translation>
    </message>
    <message>
        <source>&amp;Messages</source>
        <translation>&amp;Messages</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>C&amp;ut</source>
        <translation>C&amp;ut</translation>
    </message>
    <message>
        <source>Ctrl+X</source>
        <translation>Ctrl+X</translation>
    </message>
    <message>
        <source>Co&amp;py</source>
        <translation>Co&amp;py</translation>
    </message>
    <message>
        <source>Ctrl+C</source>
        <translation>Ctrl+C</translation>
    </message>
    <message>
        <source>Pas&amp;te</source>
        <translation>Pas&amp;te</translation>
    </message>
    <message>
        <source>Ctrl+V</source>
        <translation>Ctrl+V</translation>
    </message>
    <message>
        <source>&amp;Grow</source>
        <translation>&amp;Grow</translation>
    </message>
    <message>
        <source>Ctrl+G</source>
        <translation>Ctrl+G</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Sort</translation>
    </message>
    <message>
        <source>Fixup</source>
        <translation>Fixup</translation>
    </message>
    <message>
        <source>&amp;Nested Tables</source>
        <translation>&amp;Nested Tables</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>&amp;Text Dump</source>
        <translation>&amp;Text Dump</translation>
    </message>
    <message>
        <source>Ctrl+T</source>
        <translation>Ctrl+T</translation>
    </message>
    <message>
        <source>&amp;hex</source>
        <translation>&amp;hex</translation>
    </message>
    <message>
        <source>Ctrl+H</source>
        <translation>Ctrl+H</translation>
    </message>
    <message>
        <source>&amp;dec</source>
        <translation>&amp;dec</translation>
    </message>
    <message>
        <source>Ctrl+D</source>
        <translation>Ctrl+D</translation>
    </message>
    <message>
        <source>best &amp;fitting</source>
        <translation>best &amp;fitting</translation>
    </message>
    <message>
        <source>Ctrl+B</source>
        <translation>Ctrl+B</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;View</translation>
    </message>
</context>
<context>
    <name>QVYRffBrowserWidget</name>
    <message>
        <source>[NOTE] Open file canceled by user.</source>
        <translation>[NOTE] Open file canceled by user.</translation>
    </message>
    <message>
        <source>Read Only Warning</source>
        <translation>Read Only Warning</translation>
    </message>
    <message>
        <source>File &quot;%1&quot; is read only. Any changes will be discarded on close.</source>
        <translation>File &quot;%1&quot; is read only. Any changes will be discarded on close.</translation>
    </message>
    <message>
        <source>[NOTE] Open file without write permission canceled by user.</source>
        <translation>[NOTE] Open file without write permission canceled by user.</translation>
    </message>
    <message>
        <source>[ERROR] File &quot;%1&quot; was not saved; it stays open.</source>
        <translation>[ERROR] File &quot;%1&quot; was not saved; it stays open.</translation>
    </message>
    <message>
        <source>File Close</source>
        <translation>File Close</translation>
    </message>
    <message>
        <source>Save changes to file &quot;%1&quot;?</source>
        <translation>Save changes to file &quot;%1&quot;?</translation>
    </message>
    <message>
        <source>[NOTE] Close all canceled by user.</source>
        <translation>[NOTE] Close all canceled by user.</translation>
    </message>
    <message>
        <source>[NOTE] Save as cancelled by user.</source>
        <translation>[NOTE] Save as cancelled by user.</translation>
    </message>
    <message>
        <source>[NOTE] Save as canceled: file &quot;%1&quot; is still open.</source>
        <translation>[NOTE] Save as canceled: file &quot;%1&quot; is still open.</translation>
    </message>
</context>
<context>
    <name>QVYRffCffGlyphInfoList</name>
    <message>
        <source>[ERROR] Glyph %1 cannot be named &quot;%2&quot;: another glyph of the font has that name.</source>
        <translation>[ERROR] Glyph %1 cannot be named &quot;%2&quot;: another glyph of the font has that name.</translation>
    </message>
</context>
<context>
    <name>QVYRffCharMetricsSetup</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Bounding Box</source>
        <translation>Bounding Box</translation>
    </message>
    <message>
        <source>minimum x: </source>
        <translation>minimum x: </translation>
    </message>
    <message>
        <source>minimum y: </source>
        <translation>minimum y: </translation>
    </message>
    <message>
        <source>maximum x: </source>
        <translation>maximum x: </translation>
    </message>
    <message>
        <source>maximum y: </source>
        <translation>maximum y: </translation>
    </message>
    <message>
        <source>Metrics Editor</source>
        <translation>Metrics Editor</translation>
    </message>
    <message>
        <source>left side bearing: </source>
        <translation>left side bearing: </translation>
    </message>
    <message>
        <source>advance width: </source>
        <translation>advance width: </translation>
    </message>
    <message>
        <source>top side bearing: </source>
        <translation>top side bearing: </translation>
    </message>
    <message>
        <source>advance height: </source>
        <translation>advance height: </translation>
    </message>
    <message>
        <source>Execute Metrics Editor</source>
        <translation>Execute Metrics Editor</translation>
    </message>
</context>
<context>
    <name>QVYRffCharWidget</name>
    <message>
        <source>no file</source>
        <translation>no file</translation>
    </message>
    <message>
        <source> (read only)</source>
        <translation> (read only)</translation>
    </message>
</context>
<context>
    <name>QVYRffCharacterFunction</name>
    <message>
        <source>insert point</source>
        <translation>insert point</translation>
    </message>
    <message>
        <source>change point label</source>
        <translation>change point label</translation>
    </message>
    <message>
        <source>previous to</source>
        <translation>previous to</translation>
    </message>
    <message>
        <source>next to</source>
        <translation>next to</translation>
    </message>
    <message>
        <source>[ERROR] %1 %2 appears to be %3 itself.</source>
        <translation>[ERROR] %1 %2 appears to be %3 itself.</translation>
    </message>
    <message>
        <source>[ERROR] Failed to find glyph %1 %2 %3.</source>
        <translation>[ERROR] Failed to find glyph %1 %2 %3.</translation>
    </message>
    <message>
        <source>[ERROR] Missing %1 %2.</source>
        <translation>[ERROR] Missing %1 %2.</translation>
    </message>
    <message>
        <source>paste from clipboard</source>
        <translation>paste from clipboard</translation>
    </message>
    <message>
        <source>delete selection</source>
        <translation>delete selection</translation>
    </message>
    <message>
        <source>revert to saved</source>
        <translation>revert to saved</translation>
    </message>
    <message>
        <source>Nothing is selected: select the points or contours to change first (Ctrl+A selects all).</source>
        <translation>Nothing is selected: select the points or contours to change first (Ctrl+A selects all).</translation>
    </message>
</context>
<context>
    <name>QVYRffCmapCodeList</name>
    <message>
        <source>[ERROR] Invalid data pointer when creating initial cmap mapping.</source>
        <translation>[ERROR] Invalid data pointer when creating initial cmap mapping.</translation>
    </message>
    <message>
        <source>[ERROR] Fix up node &quot;%1&quot; failed with error code %2.</source>
        <translation>[ERROR] Fix up node &quot;%1&quot; failed with error code %2.</translation>
    </message>
</context>
<context>
    <name>QVYRffCmapNode</name>
    <message>
        <source>[WARNING] Left out some &apos;cmap&apos; table entries with GIDs &gt; 65534.</source>
        <translation>[WARNING] Left out some &apos;cmap&apos; table entries with GIDs &gt; 65534.</translation>
    </message>
</context>
<context>
    <name>QVYRffCmapSubList</name>
    <message>
        <source>[ERROR] SfntCmapSubtblLength() failed with error code %1.</source>
        <translation>[ERROR] SfntCmapSubtblLength() failed with error code %1.</translation>
    </message>
    <message>
        <source>[ERROR] Cannot remove cmap subtable range [%1 - %2].</source>
        <translation>[ERROR] Cannot remove cmap subtable range [%1 - %2].</translation>
    </message>
    <message>
        <source>[ERROR] Not enough memory to remove cmap subtables.</source>
        <translation>[ERROR] Not enough memory to remove cmap subtables.</translation>
    </message>
    <message>
        <source>[ERROR] Not enough memory to copy cmap subtables.</source>
        <translation>[ERROR] Not enough memory to copy cmap subtables.</translation>
    </message>
    <message>
        <source>[ERROR] Too many cmap subtables to paste into &quot;%1&quot;.</source>
        <translation>[ERROR] Too many cmap subtables to paste into &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>[ERROR] Not enough memory to paste cmap subtables.</source>
        <translation>[ERROR] Not enough memory to paste cmap subtables.</translation>
    </message>
    <message>
        <source>[ERROR] Invalid data pointer when creating initial cmap subtable.</source>
        <translation>[ERROR] Invalid data pointer when creating initial cmap subtable.</translation>
    </message>
    <message>
        <source>[ERROR] Not enough memory to create initial cmap subtable.</source>
        <translation>[ERROR] Not enough memory to create initial cmap subtable.</translation>
    </message>
</context>
<context>
    <name>QVYRffCnSetup</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Y</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>1. contour</source>
        <translation>1. contour</translation>
    </message>
    <message>
        <source>2. contour</source>
        <translation>2. contour</translation>
    </message>
    <message>
        <source>3. contour</source>
        <translation>3. contour</translation>
    </message>
    <message>
        <source>factor</source>
        <translation>factor</translation>
    </message>
    <message>
        <source>with original contour</source>
        <translation>with original contour</translation>
    </message>
    <message>
        <source>remove overlaps</source>
        <translation>remove overlaps</translation>
    </message>
    <message>
        <source>cut corners</source>
        <translation>cut corners</translation>
    </message>
    <message>
        <source>keep baseline</source>
        <translation>keep baseline</translation>
    </message>
    <message>
        <source>Execute Contouring </source>
        <translation>Execute Contouring </translation>
    </message>
</context>
<context>
    <name>QVYRffCodeWidget</name>
    <message>
        <source>&apos;cmap&apos; subtable codes:</source>
        <translation>&apos;cmap&apos; subtable codes:</translation>
    </message>
</context>
<context>
    <name>QVYRffContourSequenceSetup</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Move to Top</source>
        <translation>Move to Top</translation>
    </message>
    <message>
        <source>Move to Bottom</source>
        <translation>Move to Bottom</translation>
    </message>
    <message>
        <source>Move by Mouse Click</source>
        <translation>Move by Mouse Click</translation>
    </message>
    <message>
        <source>Execute Sort Contours</source>
        <translation>Execute Sort Contours</translation>
    </message>
</context>
<context>
    <name>QVYRffDisplay</name>
    <message>
        <source>no file</source>
        <translation>no file</translation>
    </message>
    <message>
        <source> (read only)</source>
        <translation> (read only)</translation>
    </message>
    <message>
        <source>[WARNING] Too many glyphs in this context: positions %1 to %2 of %3 are left empty.</source>
        <translation>[WARNING] Too many glyphs in this context: positions %1 to %2 of %3 are left empty.</translation>
    </message>
    <message>
        <source>Glyph Index (GID)</source>
        <translation>Glyph Index (GID)</translation>
    </message>
    <message>
        <source>Character Identifier (CID)</source>
        <translation>Character Identifier (CID)</translation>
    </message>
</context>
<context>
    <name>QVYRffDumper</name>
    <message>
        <source>Dumper</source>
        <translation>Dumper</translation>
    </message>
    <message>
        <source>XML</source>
        <translation>XML</translation>
    </message>
    <message>
        <source>Save As Text File ...</source>
        <translation>Save As Text File ...</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>line info</source>
        <translation>line info</translation>
    </message>
    <message>
        <source>Dump File Format Node</source>
        <translation>Dump File Format Node</translation>
    </message>
    <message>
        <source>[NOTE] The dump goes on in its file: %1 of its %2 bytes are shown here. &quot;Save As Text File ...&quot; saves all of it.</source>
        <translation>[NOTE] The dump goes on in its file: %1 of its %2 bytes are shown here. &quot;Save As Text File ...&quot; saves all of it.</translation>
    </message>
    <message>
        <source>[ERROR] Cannot create a temporary file for the dump: %1.</source>
        <translation>[ERROR] Cannot create a temporary file for the dump: %1.</translation>
    </message>
    <message>
        <source>[ERROR] Cannot write the dump file &quot;%1&quot;: %2.</source>
        <translation>[ERROR] Cannot write the dump file &quot;%1&quot;: %2.</translation>
    </message>
</context>
<context>
    <name>QVYRffEBLCGlyphMetrics</name>
    <message>
        <source>[ERROR] The bitmap data of glyph %1 is not loaded; its metrics stay as they were.</source>
        <translation>[ERROR] The bitmap data of glyph %1 is not loaded; its metrics stay as they were.</translation>
    </message>
    <message>
        <source>[ERROR] The bitmap of glyph %1 holds %2 bytes, too few for %3 x %4 pixels.</source>
        <translation>[ERROR] The bitmap of glyph %1 holds %2 bytes, too few for %3 x %4 pixels.</translation>
    </message>
</context>
<context>
    <name>QVYRffEBLCNode</name>
    <message>
        <source>[ERROR] SfntEblcFullTableUpdateData() failed with error code %1.</source>
        <translation>[ERROR] SfntEblcFullTableUpdateData() failed with error code %1.</translation>
    </message>
</context>
<context>
    <name>QVYRffEditor</name>
    <message>
        <source>no file</source>
        <translation>no file</translation>
    </message>
    <message>
        <source>(read only)</source>
        <translation>(read only)</translation>
    </message>
    <message>
        <source>[ERROR] Don&apos;t know how to import file to node &quot;%1&quot;.</source>
        <translation>[ERROR] Don&apos;t know how to import file to node &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>[ERROR] Don&apos;t know how to export node &quot;%1&quot; to file.</source>
        <translation>[ERROR] Don&apos;t know how to export node &quot;%1&quot; to file.</translation>
    </message>
    <message>
        <source>[ERROR] Don&apos;t know how to print node &quot;%1&quot;.</source>
        <translation>[ERROR] Don&apos;t know how to print node &quot;%1&quot;.</translation>
    </message>
</context>
<context>
    <name>QVYRffEditorListTable</name>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
</context>
<context>
    <name>QVYRffEditorStructTable</name>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Comment</translation>
    </message>
</context>
<context>
    <name>QVYRffFeatures</name>
    <message>
        <source>table &apos;%1&apos; could not be read (status %2)</source>
        <translation>table &apos;%1&apos; could not be read (status %2)</translation>
    </message>
    <message>
        <source>[NOTE] Export feature file canceled by user.</source>
        <translation>[NOTE] Export feature file canceled by user.</translation>
    </message>
    <message>
        <source>missing OTF main node</source>
        <translation>missing OTF main node</translation>
    </message>
    <message>
        <source>failed to open file &quot;%1&quot; for writing</source>
        <translation>failed to open file &quot;%1&quot; for writing</translation>
    </message>
    <message>
        <source>failed to write file &quot;%1&quot;: %2</source>
        <translation>failed to write file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source> lookup %1</source>
        <translation> lookup %1</translation>
    </message>
    <message>
        <source> subtable %1</source>
        <translation> subtable %1</translation>
    </message>
    <message>
        <source>%1 lookups or subtables could not be written (the first: %2, %3); see the comments in the file</source>
        <translation>%1 lookups or subtables could not be written (the first: %2, %3); see the comments in the file</translation>
    </message>
    <message>
        <source>not enough memory for c-string glyph name list</source>
        <translation>not enough memory for c-string glyph name list</translation>
    </message>
    <message>
        <source>Merge imported &apos;%1&apos; table into existing one.</source>
        <translation>Merge imported &apos;%1&apos; table into existing one.</translation>
    </message>
    <message>
        <source>Replace &apos;%1&apos; table with imported version.</source>
        <translation>Replace &apos;%1&apos; table with imported version.</translation>
    </message>
    <message>
        <source>[NOTE] Import feature file canceled by user.</source>
        <translation>[NOTE] Import feature file canceled by user.</translation>
    </message>
    <message>
        <source>missing &apos;name&apos; table</source>
        <translation>missing &apos;name&apos; table</translation>
    </message>
    <message>
        <source>the imported &apos;name&apos; table cannot be read</source>
        <translation>the imported &apos;name&apos; table cannot be read</translation>
    </message>
    <message>
        <source>the merged &apos;name&apos; table cannot be written</source>
        <translation>the merged &apos;name&apos; table cannot be written</translation>
    </message>
    <message>
        <source>the font is read-only</source>
        <translation>the font is read-only</translation>
    </message>
    <message>
        <source>failed to create intermediate name to glyph index lookup file %1</source>
        <translation>failed to create intermediate name to glyph index lookup file %1</translation>
    </message>
    <message>
        <source>feature file &quot;%1&quot; failed with error code %2</source>
        <translation>feature file &quot;%1&quot; failed with error code %2</translation>
    </message>
    <message>
        <source>the compiled tables cannot be read (status %1)</source>
        <translation>the compiled tables cannot be read (status %1)</translation>
    </message>
    <message>
        <source>[ERROR] Failed to add, replace, or merge imported version of &apos;%1&apos; table.</source>
        <translation>[ERROR] Failed to add, replace, or merge imported version of &apos;%1&apos; table.</translation>
    </message>
    <message>
        <source>[NOTE] Adding imported version of &apos;%1&apos; table.</source>
        <translation>[NOTE] Adding imported version of &apos;%1&apos; table.</translation>
    </message>
    <message>
        <source>[NOTE] Merging imported and original versions of &apos;name&apos; table.</source>
        <translation>[NOTE] Merging imported and original versions of &apos;name&apos; table.</translation>
    </message>
    <message>
        <source>[NOTE] Replacing &apos;%1&apos; table with imported version.</source>
        <translation>[NOTE] Replacing &apos;%1&apos; table with imported version.</translation>
    </message>
    <message>
        <source>[ERROR] Merge &apos;name&apos; table, %1.</source>
        <translation>[ERROR] Merge &apos;name&apos; table, %1.</translation>
    </message>
    <message>
        <source>tables not imported: %1</source>
        <translation>tables not imported: %1</translation>
    </message>
    <message>
        <source>feature file &quot;%1&quot;, line %2: %3</source>
        <translation>feature file &quot;%1&quot;, line %2: %3</translation>
    </message>
    <message>
        <source>feature file &quot;%1&quot;: %2</source>
        <translation>feature file &quot;%1&quot;: %2</translation>
    </message>
    <message numerus="yes">
        <source> (%n more error(s) in the Messages window)</source>
        <translation>
            <numerusform> (%n more error in the Messages window)</numerusform>
            <numerusform> (%n more errors in the Messages window)</numerusform>
        </translation>
    </message>
    <message>
        <source>single adjustments</source>
        <translation>single adjustments</translation>
    </message>
    <message>
        <source>single substitutions</source>
        <translation>single substitutions</translation>
    </message>
    <message>
        <source>pair adjustments</source>
        <translation>pair adjustments</translation>
    </message>
    <message>
        <source>multiple substitutions</source>
        <translation>multiple substitutions</translation>
    </message>
    <message>
        <source>cursive attachments</source>
        <translation>cursive attachments</translation>
    </message>
    <message>
        <source>alternate substitutions</source>
        <translation>alternate substitutions</translation>
    </message>
    <message>
        <source>mark-to-base glyphs</source>
        <translation>mark-to-base glyphs</translation>
    </message>
    <message>
        <source>ligature substitutions</source>
        <translation>ligature substitutions</translation>
    </message>
    <message>
        <source>mark-to-ligature glyphs</source>
        <translation>mark-to-ligature glyphs</translation>
    </message>
    <message>
        <source>mark-to-mark glyphs</source>
        <translation>mark-to-mark glyphs</translation>
    </message>
    <message>
        <source>contextual rules</source>
        <translation>contextual rules</translation>
    </message>
    <message>
        <source>reverse chaining substitutions</source>
        <translation>reverse chaining substitutions</translation>
    </message>
    <message>
        <source>subtables of formats that cannot be read</source>
        <translation>subtables of formats that cannot be read</translation>
    </message>
    <message>
        <source>lookups</source>
        <translation>lookups</translation>
    </message>
    <message>
        <source>feature variations (FeatureVariations records)</source>
        <translation>feature variations (FeatureVariations records)</translation>
    </message>
    <message>
        <source>variation device tables</source>
        <translation>variation device tables</translation>
    </message>
    <message>
        <source>%1: features missing: %2</source>
        <translation>%1: features missing: %2</translation>
    </message>
    <message>
        <source>%1: language systems missing: %2</source>
        <translation>%1: language systems missing: %2</translation>
    </message>
    <message>
        <source>%1: %2 %3, imported %4</source>
        <translation>%1: %2 %3, imported %4</translation>
    </message>
    <message>
        <source>%1: the font&apos;s table cannot be read (%2)</source>
        <translation>%1: the font&apos;s table cannot be read (%2)</translation>
    </message>
    <message>
        <source>%1: the imported table cannot be read (status %2)</source>
        <translation>%1: the imported table cannot be read (status %2)</translation>
    </message>
    <message>
        <source>The imported tables hold less than the font&apos;s:

%1

Replace the font&apos;s tables all the same?</source>
        <translation>The imported tables hold less than the font&apos;s:

%1

Replace the font&apos;s tables all the same?</translation>
    </message>
    <message>
        <source>Import feature file</source>
        <translation>Import feature file</translation>
    </message>
    <message>
        <source>GDEF: the variation store (ItemVariationStore)</source>
        <translation>GDEF: the variation store (ItemVariationStore)</translation>
    </message>
</context>
<context>
    <name>QVYRffFile</name>
    <message>
        <source>[NOTE] Format has been changed at &quot;%1&quot;%2.</source>
        <translation>[NOTE] Format has been changed at &quot;%1&quot;%2.</translation>
    </message>
    <message>
        <source> (signals blocked)</source>
        <translation> (signals blocked)</translation>
    </message>
    <message>
        <source>[ERROR] Cannot save file &quot;%1&quot;: %2.</source>
        <translation>[ERROR] Cannot save file &quot;%1&quot;: %2.</translation>
    </message>
</context>
<context>
    <name>QVYRffFontWidget</name>
    <message>
        <source> (read only)</source>
        <translation> (read only)</translation>
    </message>
    <message>
        <source>no file</source>
        <translation>no file</translation>
    </message>
</context>
<context>
    <name>QVYRffFuncCharAffineTransform</name>
    <message>
        <source>turn left 30 degree</source>
        <translation>turn left 30 degree</translation>
    </message>
    <message>
        <source>turn right 30 degree</source>
        <translation>turn right 30 degree</translation>
    </message>
    <message>
        <source>stretch to 125%</source>
        <translation>stretch to 125%</translation>
    </message>
    <message>
        <source>shrink to 80%</source>
        <translation>shrink to 80%</translation>
    </message>
</context>
<context>
    <name>QVYRffFuncCharEdit</name>
    <message>
        <source>Ctrl+Z</source>
        <translation>Ctrl+Z</translation>
    </message>
    <message>
        <source>Ctrl+Y</source>
        <translation>Ctrl+Y</translation>
    </message>
    <message>
        <source>Ctrl+X</source>
        <translation>Ctrl+X</translation>
    </message>
    <message>
        <source>Ctrl+C</source>
        <translation>Ctrl+C</translation>
    </message>
    <message>
        <source>Ctrl+V</source>
        <translation>Ctrl+V</translation>
    </message>
    <message>
        <source>Ctrl++</source>
        <translation>Ctrl++</translation>
    </message>
    <message>
        <source>Ctrl+P</source>
        <translation>Ctrl+P</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Ctrl+N</translation>
    </message>
</context>
<context>
    <name>QVYRffFuncCharFitInView</name>
    <message>
        <source>Ctrl+R</source>
        <translation>Ctrl+R</translation>
    </message>
</context>
<context>
    <name>QVYRffFuncCharHinting</name>
    <message>
        <source>Autohinting Off</source>
        <translation>Autohinting Off</translation>
    </message>
    <message>
        <source>Autohinting On</source>
        <translation>Autohinting On</translation>
    </message>
    <message>
        <source>Use Original Hints</source>
        <translation>Use Original Hints</translation>
    </message>
    <message>
        <source>Omit Original Hints</source>
        <translation>Omit Original Hints</translation>
    </message>
</context>
<context>
    <name>QVYRffFuncCharMerge</name>
    <message>
        <source>QSpline</source>
        <translation>QSpline</translation>
    </message>
    <message>
        <source>Bezier</source>
        <translation>Bezier</translation>
    </message>
    <message>
        <source>IK</source>
        <translation>IK</translation>
    </message>
    <message>
        <source>[ERROR] Cannot merge %1 outline into %2 outline.</source>
        <translation>[ERROR] Cannot merge %1 outline into %2 outline.</translation>
    </message>
    <message>
        <source>Glyph Editor</source>
        <translation>Glyph Editor</translation>
    </message>
    <message>
        <source>[ERROR] Cannot load glyph %1 for the merge.</source>
        <translation>[ERROR] Cannot load glyph %1 for the merge.</translation>
    </message>
</context>
<context>
    <name>QVYRffFuncCharMirror</name>
    <message>
        <source>mirror left to right</source>
        <translation>mirror left to right</translation>
    </message>
    <message>
        <source>mirror top to bottom</source>
        <translation>mirror top to bottom</translation>
    </message>
    <message>
        <source>mirror top left to bottom right</source>
        <translation>mirror top left to bottom right</translation>
    </message>
    <message>
        <source>mirror</source>
        <translation>mirror</translation>
    </message>
</context>
<context>
    <name>QVYRffFuncCharQuickMode</name>
    <message>
        <source>key move left</source>
        <translation>key move left</translation>
    </message>
    <message>
        <source>key move up</source>
        <translation>key move up</translation>
    </message>
    <message>
        <source>key move right</source>
        <translation>key move right</translation>
    </message>
    <message>
        <source>key move down</source>
        <translation>key move down</translation>
    </message>
    <message>
        <source>shift smooth</source>
        <translation>shift smooth</translation>
    </message>
    <message>
        <source>mouse move</source>
        <translation>mouse move</translation>
    </message>
</context>
<context>
    <name>QVYRffFuncCharReview</name>
    <message>
        <source>revert to saved</source>
        <translation>revert to saved</translation>
    </message>
    <message>
        <source>Review Changes Request</source>
        <translation>Review Changes Request</translation>
    </message>
    <message>
        <source>Undo information will get lost when closing the Glyph Editor window. Do you really want to discard all undo information and make changes to character outlines irreversible?</source>
        <translation>Undo information will get lost when closing the Glyph Editor window. Do you really want to discard all undo information and make changes to character outlines irreversible?</translation>
    </message>
    <message>
        <source>Discard Undo Information</source>
        <translation>Discard Undo Information</translation>
    </message>
    <message>
        <source>Review Changes</source>
        <translation>Review Changes</translation>
    </message>
    <message>
        <source>Discard for all Glyph Editors</source>
        <translation>Discard for all Glyph Editors</translation>
    </message>
</context>
<context>
    <name>QVYRffFuncCharSelect</name>
    <message>
        <source>Ctrl+A</source>
        <translation>Ctrl+A</translation>
    </message>
</context>
<context>
    <name>QVYRffFuncCharSimpleTool</name>
    <message>
        <source>Simple Tool</source>
        <translation>Simple Tool</translation>
    </message>
</context>
<context>
    <name>QVYRffFuncExport</name>
    <message>
        <source>EPS Encapsulated PostScript file (*.eps)</source>
        <translation>EPS Encapsulated PostScript file (*.eps)</translation>
    </message>
    <message>
        <source>Editable SVG Scalable Vector Graphics file (*.svg)</source>
        <translation>Editable SVG Scalable Vector Graphics file (*.svg)</translation>
    </message>
    <message>
        <source>SVG Scalable Vector Graphics file (*.svg)</source>
        <translation>SVG Scalable Vector Graphics file (*.svg)</translation>
    </message>
    <message>
        <source>Select file to export</source>
        <translation>Select file to export</translation>
    </message>
    <message>
        <source>[NOTE] Export of character outline canceled by user.</source>
        <translation>[NOTE] Export of character outline canceled by user.</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>, %1</source>
        <translation>, %1</translation>
    </message>
    <message>
        <source>[ERROR] Failed to open EPS file %1.</source>
        <translation>[ERROR] Failed to open EPS file %1.</translation>
    </message>
    <message>
        <source>[WARNING] Invalid path element(s) found during export of EPS file %1.</source>
        <translation>[WARNING] Invalid path element(s) found during export of EPS file %1.</translation>
    </message>
    <message>
        <source>[ERROR] Failed to finish EPS file %1.</source>
        <translation>[ERROR] Failed to finish EPS file %1.</translation>
    </message>
    <message>
        <source>[ERROR] kxb_export_eps(pkxb,&quot;%1&quot;) failed with error code %2.</source>
        <translation>[ERROR] kxb_export_eps(pkxb,&quot;%1&quot;) failed with error code %2.</translation>
    </message>
    <message>
        <source>[ERROR] kxb_export_svg(pkxb,&quot;%1&quot;) failed with error code %2.</source>
        <translation>[ERROR] kxb_export_svg(pkxb,&quot;%1&quot;) failed with error code %2.</translation>
    </message>
</context>
<context>
    <name>QVYRffFuncImport</name>
    <message>
        <source>[ERROR] Cannot import mixed path types in SVG file &quot;%1&quot;.</source>
        <translation>[ERROR] Cannot import mixed path types in SVG file &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>[WARNING] Left out some unknown path elements in SVG file &quot;%1&quot;.</source>
        <translation>[WARNING] Left out some unknown path elements in SVG file &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>EPS Encapsulated PostScript file (*.eps)</source>
        <translation>EPS Encapsulated PostScript file (*.eps)</translation>
    </message>
    <message>
        <source>SVG Scalable Vector Graphics file (*.svg)</source>
        <translation>SVG Scalable Vector Graphics file (*.svg)</translation>
    </message>
    <message>
        <source>Select file to import</source>
        <translation>Select file to import</translation>
    </message>
    <message>
        <source>[NOTE] Character import canceled by user.</source>
        <translation>[NOTE] Character import canceled by user.</translation>
    </message>
    <message>
        <source>import EPS</source>
        <translation>import EPS</translation>
    </message>
    <message>
        <source>import SVG</source>
        <translation>import SVG</translation>
    </message>
    <message>
        <source>[NOTE] Refused to import empty outline from file &quot;%1&quot;.</source>
        <translation>[NOTE] Refused to import empty outline from file &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>it paints more than the import can collect</source>
        <translation>it paints more than the import can collect</translation>
    </message>
    <message>
        <source>the file cannot be read</source>
        <translation>the file cannot be read</translation>
    </message>
    <message>
        <source>it holds more points than a glyph can take, or memory ran out</source>
        <translation>it holds more points than a glyph can take, or memory ran out</translation>
    </message>
    <message>
        <source>the PostScript interpreter stopped it at an execution limit</source>
        <translation>the PostScript interpreter stopped it at an execution limit</translation>
    </message>
    <message>
        <source>memory for its points ran out</source>
        <translation>memory for its points ran out</translation>
    </message>
    <message>
        <source>the PostScript interpreter could not run it</source>
        <translation>the PostScript interpreter could not run it</translation>
    </message>
    <message>
        <source>it is a drawing without a surrounding rectangle</source>
        <translation>it is a drawing without a surrounding rectangle</translation>
    </message>
    <message>
        <source>memory ran out</source>
        <translation>memory ran out</translation>
    </message>
    <message>
        <source>its path data is not closed</source>
        <translation>its path data is not closed</translation>
    </message>
    <message>
        <source>it is not an SVG document that can be read</source>
        <translation>it is not an SVG document that can be read</translation>
    </message>
    <message>
        <source>the SVG reader could not read it</source>
        <translation>the SVG reader could not read it</translation>
    </message>
    <message>
        <source>[ERROR] Cannot import EPS file &quot;%1&quot;: %2 (error code %3).</source>
        <translation>[ERROR] Cannot import EPS file &quot;%1&quot;: %2 (error code %3).</translation>
    </message>
    <message>
        <source>[ERROR] Cannot import SVG file &quot;%1&quot;: %2 (error code %3).</source>
        <translation>[ERROR] Cannot import SVG file &quot;%1&quot;: %2 (error code %3).</translation>
    </message>
    <message>
        <source>[ERROR] Cannot import &quot;%1&quot;: the file cannot be read.</source>
        <translation>[ERROR] Cannot import &quot;%1&quot;: the file cannot be read.</translation>
    </message>
    <message>
        <source>[ERROR] Cannot import &quot;%1&quot;: the file is neither an EPS nor an SVG file.</source>
        <translation>[ERROR] Cannot import &quot;%1&quot;: the file is neither an EPS nor an SVG file.</translation>
    </message>
    <message>
        <source>[NOTE] &quot;%1&quot; is an EPS file, not SVG as the chosen file type says: it is imported as EPS.</source>
        <translation>[NOTE] &quot;%1&quot; is an EPS file, not SVG as the chosen file type says: it is imported as EPS.</translation>
    </message>
    <message>
        <source>[NOTE] &quot;%1&quot; is an SVG file, not EPS as the chosen file type says: it is imported as SVG.</source>
        <translation>[NOTE] &quot;%1&quot; is an SVG file, not EPS as the chosen file type says: it is imported as SVG.</translation>
    </message>
</context>
<context>
    <name>QVYRffFuncMainWindowTitleSetup</name>
    <message>
        <source>Glyph Editor</source>
        <translation>Glyph Editor</translation>
    </message>
</context>
<context>
    <name>QVYRffGRXGlyfList</name>
    <message>
        <source>[ERROR] Node &quot;%1&quot; : ttdumpGlyph(...,&quot;%2&quot;,%3) failed with error code %4.</source>
        <translation>[ERROR] Node &quot;%1&quot; : ttdumpGlyph(...,&quot;%2&quot;,%3) failed with error code %4.</translation>
    </message>
</context>
<context>
    <name>QVYRffGRXNode</name>
    <message>
        <source>[NOTE] Extern to intern conversion of &apos;glyf&apos; and &apos;loca&apos; tables successfully done.</source>
        <translation>[NOTE] Extern to intern conversion of &apos;glyf&apos; and &apos;loca&apos; tables successfully done.</translation>
    </message>
    <message>
        <source>[ERROR] Extern to intern conversion of &apos;glyf&apos; and &apos;loca&apos; tables failed with eror code %1.</source>
        <translation>[ERROR] Extern to intern conversion of &apos;glyf&apos; and &apos;loca&apos; tables failed with eror code %1.</translation>
    </message>
    <message>
        <source>[ERROR] Intern to extern conversion of &apos;glyf&apos; and &apos;loca&apos; tables failed with error code %1.</source>
        <translation>[ERROR] Intern to extern conversion of &apos;glyf&apos; and &apos;loca&apos; tables failed with error code %1.</translation>
    </message>
    <message>
        <source>[NOTE] Intern to extern conversion of &apos;glyf&apos; and &apos;loca&apos; tables successfully done.</source>
        <translation>[NOTE] Intern to extern conversion of &apos;glyf&apos; and &apos;loca&apos; tables successfully done.</translation>
    </message>
    <message>
        <source>[ERROR] Cannot save &apos;glyf&apos; and &apos;loca&apos; tables because &apos;%1&apos; table is empty.</source>
        <translation>[ERROR] Cannot save &apos;glyf&apos; and &apos;loca&apos; tables because &apos;%1&apos; table is empty.</translation>
    </message>
    <message>
        <source>[ERROR] Cannot save &apos;glyf&apos; and &apos;loca&apos; tables because both tables are empty.</source>
        <translation>[ERROR] Cannot save &apos;glyf&apos; and &apos;loca&apos; tables because both tables are empty.</translation>
    </message>
    <message>
        <source>[WARNING] Glyph indices in &apos;cmap&apos;, in the layout tables and in &apos;kern&apos; of &apos;%1&apos; were not renumbered.</source>
        <translation>[WARNING] Glyph indices in &apos;cmap&apos;, in the layout tables and in &apos;kern&apos; of &apos;%1&apos; were not renumbered.</translation>
    </message>
    <message>
        <source>[ERROR] grxIndexSetKxb() failed with error code %1.</source>
        <translation>[ERROR] grxIndexSetKxb() failed with error code %1.</translation>
    </message>
    <message>
        <source>[ERROR] grxIndexRevertGlyph() failed with error code %1.</source>
        <translation>[ERROR] grxIndexRevertGlyph() failed with error code %1.</translation>
    </message>
    <message>
        <source>[ERROR] Cannot paste %1 glyphs into &apos;%2&apos;: a font holds at most 65535 glyphs.</source>
        <translation>[ERROR] Cannot paste %1 glyphs into &apos;%2&apos;: a font holds at most 65535 glyphs.</translation>
    </message>
    <message>
        <source>[WARNING] The &apos;maxp&apos; limits or &apos;cvt &apos; values that the autohinted glyph programs need could not be set.</source>
        <translation>[WARNING] The &apos;maxp&apos; limits or &apos;cvt &apos; values that the autohinted glyph programs need could not be set.</translation>
    </message>
    <message>
        <source>glyph %1 (%2)</source>
        <translation>glyph %1 (%2)</translation>
    </message>
    <message>
        <source>glyph %1</source>
        <translation>glyph %1</translation>
    </message>
    <message>
        <source>[NOTE] %1 glyphs were written without autohinting, which would have changed the points that the font&apos;s variations (&apos;gvar&apos;) address.</source>
        <translation>[NOTE] %1 glyphs were written without autohinting, which would have changed the points that the font&apos;s variations (&apos;gvar&apos;) address.</translation>
    </message>
    <message>
        <source>[WARNING] The glyphs just written cannot be read back: &apos;gvar&apos; was left as it was.</source>
        <translation>[WARNING] The glyphs just written cannot be read back: &apos;gvar&apos; was left as it was.</translation>
    </message>
    <message>
        <source>[WARNING] &apos;gvar&apos; cannot be read: it was left as it was, and the font&apos;s variations may not fit the glyphs written.</source>
        <translation>[WARNING] &apos;gvar&apos; cannot be read: it was left as it was, and the font&apos;s variations may not fit the glyphs written.</translation>
    </message>
    <message>
        <source>[ERROR] &apos;gvar&apos; could not be written for the glyphs written: it was left as it was.</source>
        <translation>[ERROR] &apos;gvar&apos; could not be written for the glyphs written: it was left as it was.</translation>
    </message>
    <message>
        <source> and %1 more</source>
        <translation> and %1 more</translation>
    </message>
    <message>
        <source>[WARNING] The points of these glyphs changed, and &apos;gvar&apos; holds no variations for them any more (they no longer vary): %1.</source>
        <translation>[WARNING] The points of these glyphs changed, and &apos;gvar&apos; holds no variations for them any more (they no longer vary): %1.</translation>
    </message>
</context>
<context>
    <name>QVYRffGaspRangeList</name>
    <message>
        <source>[ERROR] Pasting %1 rows to list node &quot;%2&quot; would make more than %3 rows.</source>
        <translation>[ERROR] Pasting %1 rows to list node &quot;%2&quot; would make more than %3 rows.</translation>
    </message>
</context>
<context>
    <name>QVYRffHintingSetup</name>
    <message>
        <source>Choose Hinting Mode</source>
        <translation>Choose Hinting Mode</translation>
    </message>
    <message>
        <source>Autohinting</source>
        <translation>Autohinting</translation>
    </message>
    <message>
        <source>Original Hinting</source>
        <translation>Original Hinting</translation>
    </message>
</context>
<context>
    <name>QVYRffHlSetup</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Union</source>
        <translation>Union</translation>
    </message>
    <message>
        <source>Intersection</source>
        <translation>Intersection</translation>
    </message>
    <message>
        <source>1 - 2</source>
        <translation>1 - 2</translation>
    </message>
    <message>
        <source>2 - 1</source>
        <translation>2 - 1</translation>
    </message>
    <message>
        <source>Execute Hidden Lines</source>
        <translation>Execute Hidden Lines</translation>
    </message>
</context>
<context>
    <name>QVYRffInstructionList</name>
    <message>
        <source>[ERROR] SfntMakeInstructionMnemonics() failed with error code %1.</source>
        <translation>[ERROR] SfntMakeInstructionMnemonics() failed with error code %1.</translation>
    </message>
</context>
<context>
    <name>QVYRffItalicSetup</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Italic angle</source>
        <translation>Italic angle</translation>
    </message>
    <message>
        <source>Execute Italization</source>
        <translation>Execute Italization</translation>
    </message>
</context>
<context>
    <name>QVYRffKernHeaderStruct</name>
    <message>
        <source>[NOTE] &apos;kern&apos; table version %1 not supported.</source>
        <translation>[NOTE] &apos;kern&apos; table version %1 not supported.</translation>
    </message>
</context>
<context>
    <name>QVYRffKernPairList</name>
    <message>
        <source>[ERROR] Cannot remove kerning pair range [%1 - %2].</source>
        <translation>[ERROR] Cannot remove kerning pair range [%1 - %2].</translation>
    </message>
    <message>
        <source>[ERROR] No memory to remove kerning pairs.</source>
        <translation>[ERROR] No memory to remove kerning pairs.</translation>
    </message>
    <message>
        <source>[ERROR] Too many kerning pairs for one subtable of &quot;%1&quot;: %2 of at most %3.</source>
        <translation>[ERROR] Too many kerning pairs for one subtable of &quot;%1&quot;: %2 of at most %3.</translation>
    </message>
    <message>
        <source>[ERROR] No memory to paste clipboard data.</source>
        <translation>[ERROR] No memory to paste clipboard data.</translation>
    </message>
    <message>
        <source>[ERROR] Invalid data pointer when creating initial kerning pair.</source>
        <translation>[ERROR] Invalid data pointer when creating initial kerning pair.</translation>
    </message>
    <message>
        <source>[ERROR] Not enough memory to create initial kerning pair.</source>
        <translation>[ERROR] Not enough memory to create initial kerning pair.</translation>
    </message>
</context>
<context>
    <name>QVYRffKernSubList</name>
    <message>
        <source>[ERROR] Cannot remove kern subtable range [%1 - %2].</source>
        <translation>[ERROR] Cannot remove kern subtable range [%1 - %2].</translation>
    </message>
    <message>
        <source>[ERROR] Not enough memory to remove kern subtables.</source>
        <translation>[ERROR] Not enough memory to remove kern subtables.</translation>
    </message>
    <message>
        <source>[ERROR] Not enough memory to copy kern subtables.</source>
        <translation>[ERROR] Not enough memory to copy kern subtables.</translation>
    </message>
    <message>
        <source>[ERROR] Cannot copy version %1 subtables to version %2 kern table</source>
        <translation>[ERROR] Cannot copy version %1 subtables to version %2 kern table</translation>
    </message>
    <message>
        <source>[ERROR] Too many kern subtables to paste into &quot;%1&quot;.</source>
        <translation>[ERROR] Too many kern subtables to paste into &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>[ERROR] Not enough memory to paste kern subtables.</source>
        <translation>[ERROR] Not enough memory to paste kern subtables.</translation>
    </message>
    <message>
        <source>[ERROR] Invalid data pointer when creating initial kern subtable.</source>
        <translation>[ERROR] Invalid data pointer when creating initial kern subtable.</translation>
    </message>
    <message>
        <source>[ERROR] Not enough memory to create initial kern subtable.</source>
        <translation>[ERROR] Not enough memory to create initial kern subtable.</translation>
    </message>
</context>
<context>
    <name>QVYRffLabel</name>
    <message>
        <source>Comment</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Value</translation>
    </message>
</context>
<context>
    <name>QVYRffLayoutFeatureList</name>
    <message>
        <source>[WARNING] %1 feature in &apos;%2&apos; table, FeatureParams offset %3 != NULL, not supported.</source>
        <translation>[WARNING] %1 feature in &apos;%2&apos; table, FeatureParams offset %3 != NULL, not supported.</translation>
    </message>
</context>
<context>
    <name>QVYRffLayoutSubtableList</name>
    <message>
        <source>[WARNING] &apos;GPOS&apos; lookup type %1 not supported.</source>
        <translation>[WARNING] &apos;GPOS&apos; lookup type %1 not supported.</translation>
    </message>
    <message>
        <source>[WARNING] &apos;GSUB&apos; lookup type %1 not supported.</source>
        <translation>[WARNING] &apos;GSUB&apos; lookup type %1 not supported.</translation>
    </message>
    <message>
        <source>[WARNING] &apos;GPOS&apos; positioning format %1 not supported for lookup type %2.</source>
        <translation>[WARNING] &apos;GPOS&apos; positioning format %1 not supported for lookup type %2.</translation>
    </message>
    <message>
        <source>[WARNING] &apos;GSUB&apos; substitution format %1 not supported for lookup type %2.</source>
        <translation>[WARNING] &apos;GSUB&apos; substitution format %1 not supported for lookup type %2.</translation>
    </message>
</context>
<context>
    <name>QVYRffLayoutTableNode</name>
    <message>
        <source>[NOTE] Writing extension %1 lookups to avoid offset overflow.</source>
        <translation>[NOTE] Writing extension %1 lookups to avoid offset overflow.</translation>
    </message>
    <message>
        <source>[ERROR] Failed to save &apos;%1&apos; table, %2() error code %3.</source>
        <translation>[ERROR] Failed to save &apos;%1&apos; table, %2() error code %3.</translation>
    </message>
    <message>
        <source>[ERROR] The FeatureVariations of &apos;%1&apos; name features and lookups by number, and their numbers changed: the table cannot be written with them.</source>
        <translation>[ERROR] The FeatureVariations of &apos;%1&apos; name features and lookups by number, and their numbers changed: the table cannot be written with them.</translation>
    </message>
</context>
<context>
    <name>QVYRffList</name>
    <message>
        <source>[ERROR] Don&apos;t know how to remove range %1 - %2 from node &quot;%3&quot;.</source>
        <translation>[ERROR] Don&apos;t know how to remove range %1 - %2 from node &quot;%3&quot;.</translation>
    </message>
    <message>
        <source>[ERROR] Don&apos;t know how to copy range %1 - %2 of node &quot;%3&quot;.</source>
        <translation>[ERROR] Don&apos;t know how to copy range %1 - %2 of node &quot;%3&quot;.</translation>
    </message>
    <message>
        <source>[ERROR] Don&apos;t know how to create &quot;%1&quot; list item from scratch.</source>
        <translation>[ERROR] Don&apos;t know how to create &quot;%1&quot; list item from scratch.</translation>
    </message>
    <message>
        <source>... left out %1 out of %2 &lt;%3&gt; nodes ...</source>
        <translation>... left out %1 out of %2 &lt;%3&gt; nodes ...</translation>
    </message>
    <message>
        <source>[ERROR] Remove range %1 - %2 from list node &quot;%3&quot; failed with error code %4.</source>
        <translation>[ERROR] Remove range %1 - %2 from list node &quot;%3&quot; failed with error code %4.</translation>
    </message>
    <message>
        <source>[ERROR] Copy range %1 - %2 from list node &quot;%3&quot; to clipboard failed with error code %4.</source>
        <translation>[ERROR] Copy range %1 - %2 from list node &quot;%3&quot; to clipboard failed with error code %4.</translation>
    </message>
    <message>
        <source>[ERROR] Create initial item for list node &quot;%1&quot; failed with error code %2.</source>
        <translation>[ERROR] Create initial item for list node &quot;%1&quot; failed with error code %2.</translation>
    </message>
</context>
<context>
    <name>QVYRffMainWindow</name>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>Format has been changed at &quot;%1&quot;.</source>
        <translation>Format has been changed at &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>clipboard is empty</source>
        <translation>clipboard is empty</translation>
    </message>
    <message>
        <source>clipboard = &quot;%1&quot;</source>
        <translation>clipboard = &quot;%1&quot;</translation>
    </message>
    <message>
        <source>selection = &quot;%1#%2&quot;</source>
        <translation>selection = &quot;%1#%2&quot;</translation>
    </message>
    <message>
        <source>selection = &quot;%1#[%2-%3]&quot;</source>
        <translation>selection = &quot;%1#[%2-%3]&quot;</translation>
    </message>
    <message>
        <source>selection = &quot;%1&quot;</source>
        <translation>selection = &quot;%1&quot;</translation>
    </message>
    <message>
        <source>selection is empty</source>
        <translation>selection is empty</translation>
    </message>
    <message>
        <source>Paste Info : %1, %2.</source>
        <translation>Paste Info : %1, %2.</translation>
    </message>
</context>
<context>
    <name>QVYRffMergeSetup</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>Open Fonts ...</source>
        <translation>Open Fonts ...</translation>
    </message>
    <message>
        <source>Glyph</source>
        <translation>Glyph</translation>
    </message>
    <message>
        <source>Glyph Index (GID):</source>
        <translation>Glyph Index (GID):</translation>
    </message>
    <message>
        <source>Unicode:</source>
        <translation>Unicode:</translation>
    </message>
    <message>
        <source>Adjustment</source>
        <translation>Adjustment</translation>
    </message>
    <message>
        <source>LSB / LSB</source>
        <translation>LSB / LSB</translation>
    </message>
    <message>
        <source>LSB / RSB</source>
        <translation>LSB / RSB</translation>
    </message>
    <message>
        <source>RSB / RSB</source>
        <translation>RSB / RSB</translation>
    </message>
    <message>
        <source>RSB / LSB</source>
        <translation>RSB / LSB</translation>
    </message>
    <message>
        <source>Center Width</source>
        <translation>Center Width</translation>
    </message>
    <message>
        <source>Center Total Width</source>
        <translation>Center Total Width</translation>
    </message>
    <message>
        <source>Numeric:</source>
        <translation>Numeric:</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>Y</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>y-Offset</source>
        <translation>y-Offset</translation>
    </message>
    <message>
        <source>Keep Character Width</source>
        <translation>Keep Character Width</translation>
    </message>
    <message>
        <source>Execute Merge</source>
        <translation>Execute Merge</translation>
    </message>
</context>
<context>
    <name>QVYRffMetricEntryList</name>
    <message>
        <source>[ERROR] Clipboard entry &quot;%1&quot; of %2 bytes holds no whole rows of list node &quot;%3&quot;.</source>
        <translation>[ERROR] Clipboard entry &quot;%1&quot; of %2 bytes holds no whole rows of list node &quot;%3&quot;.</translation>
    </message>
    <message>
        <source>[ERROR] Cannot paste %1 rows at row %2 of list node &quot;%3&quot; of %4 rows.</source>
        <translation>[ERROR] Cannot paste %1 rows at row %2 of list node &quot;%3&quot; of %4 rows.</translation>
    </message>
    <message>
        <source>[ERROR] Cannot paste to read-only row %1 of list node &quot;%2&quot;.</source>
        <translation>[ERROR] Cannot paste to read-only row %1 of list node &quot;%2&quot;.</translation>
    </message>
</context>
<context>
    <name>QVYRffMirrorSetup</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>mirror left / right</source>
        <translation>mirror left / right</translation>
    </message>
    <message>
        <source>mirror top / bottom</source>
        <translation>mirror top / bottom</translation>
    </message>
    <message>
        <source>mirror top left / bottom right</source>
        <translation>mirror top left / bottom right</translation>
    </message>
    <message>
        <source>Execute Mirroring</source>
        <translation>Execute Mirroring</translation>
    </message>
</context>
<context>
    <name>QVYRffNameRecordList</name>
    <message>
        <source>[WARNING] No text codec for platform %1, encoding %2, language %3. Using undecoded data instead.</source>
        <translation>[WARNING] No text codec for platform %1, encoding %2, language %3. Using undecoded data instead.</translation>
    </message>
    <message>
        <source>[WARNING] Cannot fully encode &quot;%1&quot; with text codec &quot;%2&quot;.</source>
        <translation>[WARNING] Cannot fully encode &quot;%1&quot; with text codec &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>[WARNING] No codec for platform %1, encoding %2, language %3. Using ASCII encoding instead.</source>
        <translation>[WARNING] No codec for platform %1, encoding %2, language %3. Using ASCII encoding instead.</translation>
    </message>
    <message>
        <source>[ERROR] Out of memory when allocating name string.</source>
        <translation>[ERROR] Out of memory when allocating name string.</translation>
    </message>
    <message>
        <source>[ERROR] Failed to save name string &quot;%1&quot;.</source>
        <translation>[ERROR] Failed to save name string &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>[ERROR] Cannot remove naming range [%1 - %2].</source>
        <translation>[ERROR] Cannot remove naming range [%1 - %2].</translation>
    </message>
    <message>
        <source>[ERROR] Not enough memory to resize name table.</source>
        <translation>[ERROR] Not enough memory to resize name table.</translation>
    </message>
    <message>
        <source>[ERROR] Too many name records to paste into &quot;%1&quot;.</source>
        <translation>[ERROR] Too many name records to paste into &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>[ERROR] Not enough memory to paste name table records.</source>
        <translation>[ERROR] Not enough memory to paste name table records.</translation>
    </message>
    <message>
        <source>[ERROR] Invalid data pointer when creating initial name entry.</source>
        <translation>[ERROR] Invalid data pointer when creating initial name entry.</translation>
    </message>
    <message>
        <source>[ERROR] Not enough memory to create initial name record.</source>
        <translation>[ERROR] Not enough memory to create initial name record.</translation>
    </message>
</context>
<context>
    <name>QVYRffNamingNode</name>
    <message>
        <source>[ERROR] NameTableMergeExtInt() failed with error code %1.</source>
        <translation>[ERROR] NameTableMergeExtInt() failed with error code %1.</translation>
    </message>
</context>
<context>
    <name>QVYRffNode</name>
    <message>
        <source>[ERROR] Cannot open dump file &quot;%1&quot;: %2.</source>
        <translation>[ERROR] Cannot open dump file &quot;%1&quot;: %2.</translation>
    </message>
    <message>
        <source>[NOTE] Don&apos;t know how to dump node &quot;%1&quot;.</source>
        <translation>[NOTE] Don&apos;t know how to dump node &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>[ERROR] Don&apos;t know how to remove child node &quot;%1&quot;.</source>
        <translation>[ERROR] Don&apos;t know how to remove child node &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>[ERROR] Don&apos;t know how to copy node &quot;%1&quot;.</source>
        <translation>[ERROR] Don&apos;t know how to copy node &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>[ERROR] Don&apos;t know how to paste &quot;%1&quot; to node &quot;%2&quot;.</source>
        <translation>[ERROR] Don&apos;t know how to paste &quot;%1&quot; to node &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>[ERROR] Don&apos;t know how to grow node &quot;%1&quot;.</source>
        <translation>[ERROR] Don&apos;t know how to grow node &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>[ERROR] Paste clipboard to node &quot;%1&quot; failed with error code %2.</source>
        <translation>[ERROR] Paste clipboard to node &quot;%1&quot; failed with error code %2.</translation>
    </message>
    <message>
        <source>[ERROR] Node path overflow with &quot;%1&quot;.</source>
        <translation>[ERROR] Node path overflow with &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>[WARNING] No index given for unloaded intermediate list node &quot;%1&quot;.</source>
        <translation>[WARNING] No index given for unloaded intermediate list node &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>[WARNING] Element index given for none list node &quot;%1&quot;.</source>
        <translation>[WARNING] Element index given for none list node &quot;%1&quot;.</translation>
    </message>
</context>
<context>
    <name>QVYRffNodeDictionary</name>
    <message>
        <source>void</source>
        <translation>void</translation>
    </message>
    <message>
        <source>node is empty</source>
        <translation>node is empty</translation>
    </message>
    <message>
        <source>no further information</source>
        <translation>no further information</translation>
    </message>
    <message>
        <source>... (%1 more)</source>
        <translation>... (%1 more)</translation>
    </message>
</context>
<context>
    <name>QVYRffOTF</name>
    <message>
        <source>[ERROR] QVYRffOTF::setOutline(fontindex=%1,charindex=%2,outline) failed.</source>
        <translation>[ERROR] QVYRffOTF::setOutline(fontindex=%1,charindex=%2,outline) failed.</translation>
    </message>
    <message>
        <source>[ERROR] QVYRffOTF::revertGlyph(fontindex=%1,charindex=%2) failed.</source>
        <translation>[ERROR] QVYRffOTF::revertGlyph(fontindex=%1,charindex=%2) failed.</translation>
    </message>
    <message>
        <source>[ERROR] Failed to revert metrics entries at GID %1 out of original range 0 - %2.</source>
        <translation>[ERROR] Failed to revert metrics entries at GID %1 out of original range 0 - %2.</translation>
    </message>
    <message>
        <source>[WARNING] Missing key &quot;GlyInd&quot; in character layout file &quot;%1&quot;</source>
        <translation>[WARNING] Missing key &quot;GlyInd&quot; in character layout file &quot;%1&quot;</translation>
    </message>
    <message>
        <source>[WARNING] Missing key &quot;PSName&quot; in character layout file &quot;%1&quot;</source>
        <translation>[WARNING] Missing key &quot;PSName&quot; in character layout file &quot;%1&quot;</translation>
    </message>
    <message>
        <source>[ERROR] SfntRead() failed with error code %1.</source>
        <translation>[ERROR] SfntRead() failed with error code %1.</translation>
    </message>
    <message>
        <source>[ERROR] Failed to read sfnt font file &quot;%1&quot;.</source>
        <translation>[ERROR] Failed to read sfnt font file &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>[ERROR] TTCRead() or TTCUnShare() failed with error code %1.</source>
        <translation>[ERROR] TTCRead() or TTCUnShare() failed with error code %1.</translation>
    </message>
    <message>
        <source>[ERROR] Failed to read TTC font file &quot;%1&quot;.</source>
        <translation>[ERROR] Failed to read TTC font file &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>[ERROR] %1 table(s) could not be converted; file &quot;%2&quot; was not written.</source>
        <translation>[ERROR] %1 table(s) could not be converted; file &quot;%2&quot; was not written.</translation>
    </message>
    <message>
        <source>[ERROR] Failed to write OpenType font file &quot;%1&quot;.</source>
        <translation>[ERROR] Failed to write OpenType font file &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>[ERROR] Failed to write TrueType font collection file &quot;%1&quot;.</source>
        <translation>[ERROR] Failed to write TrueType font collection file &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>[ERROR] Not enough memory for new file name.</source>
        <translation>[ERROR] Not enough memory for new file name.</translation>
    </message>
    <message>
        <source>Glyph Index (GID)</source>
        <translation>Glyph Index (GID)</translation>
    </message>
    <message>
        <source>Character Identifier (CID)</source>
        <translation>Character Identifier (CID)</translation>
    </message>
    <message>
        <source>[ERROR] Unknown font format or missing glyph list.</source>
        <translation>[ERROR] Unknown font format or missing glyph list.</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <source>the file system is read-only</source>
        <translation>the file system is read-only</translation>
    </message>
    <message>
        <source>access denied: the folder or the file is read-only</source>
        <translation>access denied: the folder or the file is read-only</translation>
    </message>
    <message>
        <source>[ERROR] %1 failed with error code %2</source>
        <translation>[ERROR] %1 failed with error code %2</translation>
    </message>
</context>
<context>
    <name>QVYRffOTFMainNode</name>
    <message>
        <source>, PSName</source>
        <translation>, PSName</translation>
    </message>
    <message>
        <source>, PSName missing</source>
        <translation>, PSName missing</translation>
    </message>
    <message>
        <source>, GID %1 out of charset range</source>
        <translation>, GID %1 out of charset range</translation>
    </message>
    <message>
        <source>, iso=%1</source>
        <translation>, iso=%1</translation>
    </message>
    <message>
        <source>, exp=%1</source>
        <translation>, exp=%1</translation>
    </message>
    <message>
        <source>, sub=%1</source>
        <translation>, sub=%1</translation>
    </message>
    <message>
        <source>[ERROR] FT_New_Face() failed with error code %1.</source>
        <translation>[ERROR] FT_New_Face() failed with error code %1.</translation>
    </message>
    <message>
        <source>[ERROR] Setting FT char size to %1,%2 failed with error code %3.</source>
        <translation>[ERROR] Setting FT char size to %1,%2 failed with error code %3.</translation>
    </message>
    <message>
        <source>[ERROR] embedded bitmap index format %1 not supported (gid=%2,xem=%3,yem=%4).</source>
        <translation>[ERROR] embedded bitmap index format %1 not supported (gid=%2,xem=%3,yem=%4).</translation>
    </message>
    <message>
        <source>[WARNING] Table &apos;%1&apos; is listed %2 times in the directory; the first is shown.</source>
        <translation>[WARNING] Table &apos;%1&apos; is listed %2 times in the directory; the first is shown.</translation>
    </message>
    <message>
        <source>[ERROR] Not enough memory to paste clipboard data &quot;%1&quot;.</source>
        <translation>[ERROR] Not enough memory to paste clipboard data &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>[ERROR] SfntAddTable() failed with error code %1.</source>
        <translation>[ERROR] SfntAddTable() failed with error code %1.</translation>
    </message>
    <message>
        <source>[ERROR] Node &quot;%1&quot; : ttdump(...,&quot;%2&quot;) failed with error code %3.</source>
        <translation>[ERROR] Node &quot;%1&quot; : ttdump(...,&quot;%2&quot;) failed with error code %3.</translation>
    </message>
    <message>
        <source>[ERROR] &apos;cmap&apos; table not found.</source>
        <translation>[ERROR] &apos;cmap&apos; table not found.</translation>
    </message>
    <message>
        <source>[ERROR] Failed to load cmap subtable %1.</source>
        <translation>[ERROR] Failed to load cmap subtable %1.</translation>
    </message>
    <message>
        <source>[ERROR] Table &apos;%1&apos; could not be read from &quot;%2&quot;: the file changed on disk after it was opened, or cannot be read.</source>
        <translation>[ERROR] Table &apos;%1&apos; could not be read from &quot;%2&quot;: the file changed on disk after it was opened, or cannot be read.</translation>
    </message>
</context>
<context>
    <name>QVYRffOTFNodeDict</name>
    <message>
        <source>Root</source>
        <translation>Root</translation>
    </message>
    <message>
        <source>&apos;%1&apos; table</source>
        <translation>&apos;%1&apos; table</translation>
    </message>
    <message>
        <source>%1 Components</source>
        <translation>%1 Components</translation>
    </message>
    <message>
        <source>GID to SUB list</source>
        <translation>GID to SUB list</translation>
    </message>
    <message>
        <source>GID alternate list</source>
        <translation>GID alternate list</translation>
    </message>
    <message>
        <source>ligature component list</source>
        <translation>ligature component list</translation>
    </message>
    <message>
        <source>chaining context</source>
        <translation>chaining context</translation>
    </message>
    <message>
        <source>OpenType Font Format</source>
        <translation>OpenType Font Format</translation>
    </message>
    <message>
        <source>Offset Table</source>
        <translation>Offset Table</translation>
    </message>
    <message>
        <source>Table Directory</source>
        <translation>Table Directory</translation>
    </message>
    <message>
        <source>Point List</source>
        <translation>Point List</translation>
    </message>
    <message>
        <source>Contour List</source>
        <translation>Contour List</translation>
    </message>
    <message>
        <source>Components</source>
        <translation>Components</translation>
    </message>
    <message>
        <source>TrueType Collection Format</source>
        <translation>TrueType Collection Format</translation>
    </message>
    <message>
        <source>TTFont %1</source>
        <translation>TTFont %1</translation>
    </message>
    <message>
        <source>TTC Header</source>
        <translation>TTC Header</translation>
    </message>
    <message>
        <source> (empty)</source>
        <translation> (empty)</translation>
    </message>
    <message>
        <source> (a single position)</source>
        <translation> (a single position)</translation>
    </message>
    <message>
        <source> (%1 positions)</source>
        <translation> (%1 positions)</translation>
    </message>
    <message>
        <source>Indices of first glyphs that may appear in each glyph pair.</source>
        <translation>Indices of first glyphs that may appear in each glyph pair.</translation>
    </message>
    <message>
        <source>Indices of first glyphs in any input sequence.</source>
        <translation>Indices of first glyphs in any input sequence.</translation>
    </message>
    <message>
        <source>, custom-charset</source>
        <translation>, custom-charset</translation>
    </message>
    <message>
        <source>, ISOAdobe charset</source>
        <translation>, ISOAdobe charset</translation>
    </message>
    <message>
        <source>, Expert charset</source>
        <translation>, Expert charset</translation>
    </message>
    <message>
        <source>, ISOAdobe or Expert charset</source>
        <translation>, ISOAdobe or Expert charset</translation>
    </message>
    <message>
        <source>, Expert Subset charset</source>
        <translation>, Expert Subset charset</translation>
    </message>
    <message>
        <source>, ISOAdobe or Expert Subset charset</source>
        <translation>, ISOAdobe or Expert Subset charset</translation>
    </message>
    <message>
        <source>, Expert or Expert Subset charset</source>
        <translation>, Expert or Expert Subset charset</translation>
    </message>
    <message>
        <source>, ISOAdobe or Expert or Expert Subset charset</source>
        <translation>, ISOAdobe or Expert or Expert Subset charset</translation>
    </message>
    <message>
        <source>, Standard Encoding</source>
        <translation>, Standard Encoding</translation>
    </message>
    <message>
        <source>, Expert Encoding</source>
        <translation>, Expert Encoding</translation>
    </message>
    <message>
        <source>, custom-encoding</source>
        <translation>, custom-encoding</translation>
    </message>
    <message>
        <source>... (%1 more)</source>
        <translation>... (%1 more)</translation>
    </message>
    <message>
        <source>unknown language</source>
        <translation>unknown language</translation>
    </message>
    <message>
        <source>font-specific name</source>
        <translation>font-specific name</translation>
    </message>
    <message>
        <source>invalid name ID</source>
        <translation>invalid name ID</translation>
    </message>
    <message>
        <source>Unicode</source>
        <translation>Unicode</translation>
    </message>
    <message>
        <source>Macintosh</source>
        <translation>Macintosh</translation>
    </message>
    <message>
        <source>ISO</source>
        <translation>ISO</translation>
    </message>
    <message>
        <source>Microsoft</source>
        <translation>Microsoft</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>unknown platform</source>
        <translation>unknown platform</translation>
    </message>
    <message>
        <source>1.0 semantics</source>
        <translation>1.0 semantics</translation>
    </message>
    <message>
        <source>1.1 semantics</source>
        <translation>1.1 semantics</translation>
    </message>
    <message>
        <source>ISO 10646:1993 semantics</source>
        <translation>ISO 10646:1993 semantics</translation>
    </message>
    <message>
        <source>2.0+ semantics, BMP only</source>
        <translation>2.0+ semantics, BMP only</translation>
    </message>
    <message>
        <source>2.0+ semantics, full repertoire</source>
        <translation>2.0+ semantics, full repertoire</translation>
    </message>
    <message>
        <source>Variation Sequences</source>
        <translation>Variation Sequences</translation>
    </message>
    <message>
        <source>Roman</source>
        <translation>Roman</translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation>Japanese</translation>
    </message>
    <message>
        <source>Chinese (Traditional)</source>
        <translation>Chinese (Traditional)</translation>
    </message>
    <message>
        <source>Korean</source>
        <translation>Korean</translation>
    </message>
    <message>
        <source>Arabic</source>
        <translation>Arabic</translation>
    </message>
    <message>
        <source>Hebrew</source>
        <translation>Hebrew</translation>
    </message>
    <message>
        <source>Greek</source>
        <translation>Greek</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>Russian</translation>
    </message>
    <message>
        <source>RSymbol</source>
        <translation>RSymbol</translation>
    </message>
    <message>
        <source>Devanagari</source>
        <translation>Devanagari</translation>
    </message>
    <message>
        <source>Gurmukhi</source>
        <translation>Gurmukhi</translation>
    </message>
    <message>
        <source>Gujarati</source>
        <translation>Gujarati</translation>
    </message>
    <message>
        <source>Oriya</source>
        <translation>Oriya</translation>
    </message>
    <message>
        <source>Bengali</source>
        <translation>Bengali</translation>
    </message>
    <message>
        <source>Tamil</source>
        <translation>Tamil</translation>
    </message>
    <message>
        <source>Telugu</source>
        <translation>Telugu</translation>
    </message>
    <message>
        <source>Kannada</source>
        <translation>Kannada</translation>
    </message>
    <message>
        <source>Malayalam</source>
        <translation>Malayalam</translation>
    </message>
    <message>
        <source>Sinhalese</source>
        <translation>Sinhalese</translation>
    </message>
    <message>
        <source>Burmese</source>
        <translation>Burmese</translation>
    </message>
    <message>
        <source>Khmer</source>
        <translation>Khmer</translation>
    </message>
    <message>
        <source>Thai</source>
        <translation>Thai</translation>
    </message>
    <message>
        <source>Laotian</source>
        <translation>Laotian</translation>
    </message>
    <message>
        <source>Georgian</source>
        <translation>Georgian</translation>
    </message>
    <message>
        <source>Armenian</source>
        <translation>Armenian</translation>
    </message>
    <message>
        <source>Chinese (Simplified)</source>
        <translation>Chinese (Simplified)</translation>
    </message>
    <message>
        <source>Tibetan</source>
        <translation>Tibetan</translation>
    </message>
    <message>
        <source>Mongolian</source>
        <translation>Mongolian</translation>
    </message>
    <message>
        <source>Geez</source>
        <translation>Geez</translation>
    </message>
    <message>
        <source>Slavic</source>
        <translation>Slavic</translation>
    </message>
    <message>
        <source>Vietnamese</source>
        <translation>Vietnamese</translation>
    </message>
    <message>
        <source>Sindhi</source>
        <translation>Sindhi</translation>
    </message>
    <message>
        <source>Uninterpreted</source>
        <translation>Uninterpreted</translation>
    </message>
    <message>
        <source>Symbol</source>
        <translation>Symbol</translation>
    </message>
    <message>
        <source>Unicode BMP only</source>
        <translation>Unicode BMP only</translation>
    </message>
    <message>
        <source>ShiftJIS</source>
        <translation>ShiftJIS</translation>
    </message>
    <message>
        <source>PRC</source>
        <translation>PRC</translation>
    </message>
    <message>
        <source>Big5</source>
        <translation>Big5</translation>
    </message>
    <message>
        <source>Wansung</source>
        <translation>Wansung</translation>
    </message>
    <message>
        <source>Johab</source>
        <translation>Johab</translation>
    </message>
    <message>
        <source>Unicode full repertoire</source>
        <translation>Unicode full repertoire</translation>
    </message>
    <message>
        <source>, default</source>
        <translation>, default</translation>
    </message>
    <message>
        <source>, non-default</source>
        <translation>, non-default</translation>
    </message>
    <message>
        <source>Macintosh standard name</source>
        <translation>Macintosh standard name</translation>
    </message>
    <message>
        <source>Font specific name</source>
        <translation>Font specific name</translation>
    </message>
    <message>
        <source>no gridfit, no grayscale, no smoothing, </source>
        <translation>no gridfit, no grayscale, no smoothing, </translation>
    </message>
    <message>
        <source>gridfit, </source>
        <translation>gridfit, </translation>
    </message>
    <message>
        <source>grayscale, </source>
        <translation>grayscale, </translation>
    </message>
    <message>
        <source>gridfit with symmetric smoothing, </source>
        <translation>gridfit with symmetric smoothing, </translation>
    </message>
    <message>
        <source>multiple axis smoothing, </source>
        <translation>multiple axis smoothing, </translation>
    </message>
    <message>
        <source>unknown behaviour, </source>
        <translation>unknown behaviour, </translation>
    </message>
    <message>
        <source>ppem&lt;=%1</source>
        <translation>ppem&lt;=%1</translation>
    </message>
    <message>
        <source>on curve</source>
        <translation>on curve</translation>
    </message>
    <message>
        <source>off curve</source>
        <translation>off curve</translation>
    </message>
    <message>
        <source>Standard or Expert Encoding.</source>
        <translation>Standard or Expert Encoding.</translation>
    </message>
    <message>
        <source>Standard Encoding.</source>
        <translation>Standard Encoding.</translation>
    </message>
    <message>
        <source>Expert Encoding.</source>
        <translation>Expert Encoding.</translation>
    </message>
    <message>
        <source>custom-encoding; std=%1, exp=%2.</source>
        <translation>custom-encoding; std=%1, exp=%2.</translation>
    </message>
    <message>
        <source>control value</source>
        <translation>control value</translation>
    </message>
    <message>
        <source>bitmap data</source>
        <translation>bitmap data</translation>
    </message>
    <message>
        <source>GID %1 - %2</source>
        <translation>GID %1 - %2</translation>
    </message>
    <message>
        <source>empty strike</source>
        <translation>empty strike</translation>
    </message>
    <message>
        <source>unknown script</source>
        <translation>unknown script</translation>
    </message>
    <message>
        <source>unknown baseline</source>
        <translation>unknown baseline</translation>
    </message>
    <message>
        <source>default min/max</source>
        <translation>default min/max</translation>
    </message>
    <message>
        <source>no feature</source>
        <translation>no feature</translation>
    </message>
    <message>
        <source>unknown feature</source>
        <translation>unknown feature</translation>
    </message>
    <message>
        <source>&apos;%1&apos;, </source>
        <translation>&apos;%1&apos;, </translation>
    </message>
    <message>
        <source>lookup type %1, </source>
        <translation>lookup type %1, </translation>
    </message>
    <message>
        <source>no class : </source>
        <translation>no class : </translation>
    </message>
    <message>
        <source>class %1 : </source>
        <translation>class %1 : </translation>
    </message>
    <message>
        <source>chaining contextual positioning rule, class based</source>
        <translation>chaining contextual positioning rule, class based</translation>
    </message>
    <message>
        <source>chaining contextual substitution rule, class based</source>
        <translation>chaining contextual substitution rule, class based</translation>
    </message>
    <message>
        <source>contextual positioning rule, class based</source>
        <translation>contextual positioning rule, class based</translation>
    </message>
    <message>
        <source>contextual substitution rule, class based</source>
        <translation>contextual substitution rule, class based</translation>
    </message>
    <message>
        <source>any %1 class %2 glyph</source>
        <translation>any %1 class %2 glyph</translation>
    </message>
    <message>
        <source>apply lookup %1 at position %2</source>
        <translation>apply lookup %1 at position %2</translation>
    </message>
    <message>
        <source>unknown positioning lookup type %1</source>
        <translation>unknown positioning lookup type %1</translation>
    </message>
    <message>
        <source>unknown substitution lookup type %1</source>
        <translation>unknown substitution lookup type %1</translation>
    </message>
    <message>
        <source>unknown (not registered)</source>
        <translation>unknown (not registered)</translation>
    </message>
    <message>
        <source>default language</source>
        <translation>default language</translation>
    </message>
    <message>
        <source>invalid feature index</source>
        <translation>invalid feature index</translation>
    </message>
    <message>
        <source>invalid lookup index</source>
        <translation>invalid lookup index</translation>
    </message>
    <message>
        <source>unknown positioning format</source>
        <translation>unknown positioning format</translation>
    </message>
    <message>
        <source>unknown substitution format</source>
        <translation>unknown substitution format</translation>
    </message>
    <message>
        <source>x-correction value for %1 ppem</source>
        <translation>x-correction value for %1 ppem</translation>
    </message>
    <message>
        <source>y-correction value for %1 ppem</source>
        <translation>y-correction value for %1 ppem</translation>
    </message>
    <message>
        <source>class %1 - class %2 adjustment</source>
        <translation>class %1 - class %2 adjustment</translation>
    </message>
    <message>
        <source>, entry x=%1 y=%2</source>
        <translation>, entry x=%1 y=%2</translation>
    </message>
    <message>
        <source>, exit x=%1 y=%2</source>
        <translation>, exit x=%1 y=%2</translation>
    </message>
    <message>
        <source> attachment position</source>
        <translation> attachment position</translation>
    </message>
    <message>
        <source> mark attachment positions</source>
        <translation> mark attachment positions</translation>
    </message>
    <message>
        <source> class %1 mark attachment position</source>
        <translation> class %1 mark attachment position</translation>
    </message>
    <message>
        <source> component anchor list</source>
        <translation> component anchor list</translation>
    </message>
    <message>
        <source> component %1 mark attachment positions</source>
        <translation> component %1 mark attachment positions</translation>
    </message>
    <message>
        <source> component %1 class %2 mark attachment position</source>
        <translation> component %1 class %2 mark attachment position</translation>
    </message>
    <message>
        <source>replace &apos;%1&apos; with &apos;%2&apos;</source>
        <translation>replace &apos;%1&apos; with &apos;%2&apos;</translation>
    </message>
    <message>
        <source>&apos;%1&apos; component &apos;%2&apos;</source>
        <translation>&apos;%1&apos; component &apos;%2&apos;</translation>
    </message>
    <message>
        <source>, not assigned to a class</source>
        <translation>, not assigned to a class</translation>
    </message>
    <message>
        <source>, base glyph</source>
        <translation>, base glyph</translation>
    </message>
    <message>
        <source>, ligature glyph</source>
        <translation>, ligature glyph</translation>
    </message>
    <message>
        <source>, mark glyph</source>
        <translation>, mark glyph</translation>
    </message>
    <message>
        <source>, component glyph</source>
        <translation>, component glyph</translation>
    </message>
    <message>
        <source>, unknown glyph class</source>
        <translation>, unknown glyph class</translation>
    </message>
    <message>
        <source>, GID %1, contour point index %2</source>
        <translation>, GID %1, contour point index %2</translation>
    </message>
    <message>
        <source>, component %1</source>
        <translation>, component %1</translation>
    </message>
    <message>
        <source>, caret coordinate, no device table</source>
        <translation>, caret coordinate, no device table</translation>
    </message>
    <message>
        <source>, contour point index, no device table</source>
        <translation>, contour point index, no device table</translation>
    </message>
    <message>
        <source>, caret coordinate and device table</source>
        <translation>, caret coordinate and device table</translation>
    </message>
    <message>
        <source>, invalid caret value format %1</source>
        <translation>, invalid caret value format %1</translation>
    </message>
    <message>
        <source>void</source>
        <translation>void</translation>
    </message>
    <message>
        <source>list</source>
        <translation>list</translation>
    </message>
    <message>
        <source>struct</source>
        <translation>struct</translation>
    </message>
    <message>
        <source>/</source>
        <translation>File Format Root</translation>
    </message>
    <message>
        <source>/TTC</source>
        <translation>TrueType font collection.</translation>
    </message>
    <message>
        <source>/TTC/TTCHeader</source>
        <translation>TTC Header table.</translation>
    </message>
    <message>
        <source>/TTC/TTCHeader/Version</source>
        <translation>Version of the TTC Header, 0x00010000 for version 1.0.</translation>
    </message>
    <message>
        <source>/TTC/TTCHeader/numFonts</source>
        <translation>Number of fonts in TTC.</translation>
    </message>
    <message>
        <source>/TTC/OTF</source>
        <translation>OpenType font.</translation>
    </message>
    <message>
        <source>/OTF</source>
        <translation>OpenType font format.</translation>
    </message>
    <message>
        <source>TDHeader</source>
        <translation>Sfnt directory header.</translation>
    </message>
    <message>
        <source>TDHeader/version</source>
        <translation>0x00010000 for version 1.0.</translation>
    </message>
    <message>
        <source>TDHeader/numTables</source>
        <translation>Number of tables.</translation>
    </message>
    <message>
        <source>TDHeader/searchRange</source>
        <translation>(Maximum power of 2 &lt;= numTables) x 16.</translation>
    </message>
    <message>
        <source>TDHeader/entrySelector</source>
        <translation>Log2(maximum power of 2 &lt;= numTables).</translation>
    </message>
    <message>
        <source>TDHeader/rangeShift</source>
        <translation>NumTables x 16-searchRange.</translation>
    </message>
    <message>
        <source>TDEntry</source>
        <translation>Sfnt directory entries.</translation>
    </message>
    <message>
        <source>TDEntry/tag</source>
        <translation>4-byte identifier of the table.</translation>
    </message>
    <message>
        <source>TDEntry/checkSum</source>
        <translation>Checksum of the table.</translation>
    </message>
    <message>
        <source>TDEntry/offset</source>
        <translation>Offset of the table from the beginning of the font file.</translation>
    </message>
    <message>
        <source>TDEntry/length</source>
        <translation>Length of the table in bytes.</translation>
    </message>
    <message>
        <source>ALMX</source>
        <translation>&apos;ALMX&apos; table (not part of OpenType).</translation>
    </message>
    <message>
        <source>BASE</source>
        <translation>Baseline Data Table.</translation>
    </message>
    <message>
        <source>BBOX</source>
        <translation>&apos;BBOX&apos; table (not part of OpenType).</translation>
    </message>
    <message>
        <source>CFF</source>
        <translation>Compact Font Format Table.</translation>
    </message>
    <message>
        <source>bdat</source>
        <translation>Bitmap Data Table.</translation>
    </message>
    <message>
        <source>bhed</source>
        <translation>Bitmap font header table of bitmap-only fonts (not part of OpenType).</translation>
    </message>
    <message>
        <source>bloc</source>
        <translation>Bitmap Location Table.</translation>
    </message>
    <message>
        <source>bsln</source>
        <translation>Baseline Table.</translation>
    </message>
    <message>
        <source>CID</source>
        <translation>&apos;CID &apos; table (not part of OpenType).</translation>
    </message>
    <message>
        <source>cmap</source>
        <translation>Character To Index Mapping Table.</translation>
    </message>
    <message>
        <source>cryp</source>
        <translation>&apos;cryp&apos; table (not part of OpenType).</translation>
    </message>
    <message>
        <source>cvar</source>
        <translation>CVT Variations Table.</translation>
    </message>
    <message>
        <source>cvt</source>
        <translation>Control Value Table.</translation>
    </message>
    <message>
        <source>DSIG</source>
        <translation>Digital Signature Table.</translation>
    </message>
    <message>
        <source>EBDT</source>
        <translation>Embedded Bitmap Data Table.</translation>
    </message>
    <message>
        <source>EBLC</source>
        <translation>Embedded Bitmap Location Table.</translation>
    </message>
    <message>
        <source>EBSC</source>
        <translation>Bitmap Scaling Table.</translation>
    </message>
    <message>
        <source>fdsc</source>
        <translation>Font Descriptors Table.</translation>
    </message>
    <message>
        <source>feat</source>
        <translation>Feature Name Table.</translation>
    </message>
    <message>
        <source>FNAM</source>
        <translation>&apos;FNAM&apos; table (not part of OpenType).</translation>
    </message>
    <message>
        <source>fpgm</source>
        <translation>Font Program Table.</translation>
    </message>
    <message>
        <source>fvar</source>
        <translation>Font Variations Table.</translation>
    </message>
    <message>
        <source>gasp</source>
        <translation>Grid-fitting/Scan-conversion Table.</translation>
    </message>
    <message>
        <source>GDEF</source>
        <translation>Glyph Definition Table.</translation>
    </message>
    <message>
        <source>glnm</source>
        <translation>&apos;glnm&apos; table (not part of OpenType).</translation>
    </message>
    <message>
        <source>glyf</source>
        <translation>Glyph Data Table.</translation>
    </message>
    <message>
        <source>GPOS</source>
        <translation>Glyph Positioning Table</translation>
    </message>
    <message>
        <source>GSUB</source>
        <translation>Glyph Substitution Table.</translation>
    </message>
    <message>
        <source>gvar</source>
        <translation>Glyph Variations Table.</translation>
    </message>
    <message>
        <source>hdmx</source>
        <translation>Horizontal Device Metrics Table.</translation>
    </message>
    <message>
        <source>head</source>
        <translation>Font Header Table.</translation>
    </message>
    <message>
        <source>HFMX</source>
        <translation>Horizontal font metrics table (not part of OpenType).</translation>
    </message>
    <message>
        <source>hhea</source>
        <translation>Horizontal Header Table.</translation>
    </message>
    <message>
        <source>hmtx</source>
        <translation>Horizontal Metrics Table.</translation>
    </message>
    <message>
        <source>JSTF</source>
        <translation>Justification Data Table.</translation>
    </message>
    <message>
        <source>just</source>
        <translation>Justification Table.</translation>
    </message>
    <message>
        <source>kern</source>
        <translation>Kerning Table.</translation>
    </message>
    <message>
        <source>lcar</source>
        <translation>Ligature Caret Table.</translation>
    </message>
    <message>
        <source>loca</source>
        <translation>Index To Location Table.</translation>
    </message>
    <message>
        <source>LTSH</source>
        <translation>Linear threshold data table.</translation>
    </message>
    <message>
        <source>maxp</source>
        <translation>Maximum profile table.</translation>
    </message>
    <message>
        <source>mort</source>
        <translation>Glyph Metamorphosis Table.</translation>
    </message>
    <message>
        <source>mvt</source>
        <translation>&apos;mvt &apos; table (not part of OpenType).</translation>
    </message>
    <message>
        <source>name</source>
        <translation>Naming Table.</translation>
    </message>
    <message>
        <source>opbd</source>
        <translation>Optical Bounds Table.</translation>
    </message>
    <message>
        <source>OS2</source>
        <translation>OS/2 and Windows specific metrics table.</translation>
    </message>
    <message>
        <source>PCLT</source>
        <translation>PCL 5 data table.</translation>
    </message>
    <message>
        <source>PNAM</source>
        <translation>&apos;PNAM&apos; table (not part of OpenType).</translation>
    </message>
    <message>
        <source>post</source>
        <translation>PostScript Information Table.</translation>
    </message>
    <message>
        <source>prep</source>
        <translation>CVT Program table.</translation>
    </message>
    <message>
        <source>prop</source>
        <translation>Glyph Properties Table.</translation>
    </message>
    <message>
        <source>trak</source>
        <translation>Track Kerning Table.</translation>
    </message>
    <message>
        <source>true</source>
        <translation>Font format tag of TrueType-outline fonts for the Macintosh.</translation>
    </message>
    <message>
        <source>TSI0</source>
        <translation>Instruction source index of the glyph programs (not part of OpenType).</translation>
    </message>
    <message>
        <source>TSI1</source>
        <translation>Instruction source text of the glyph programs (not part of OpenType).</translation>
    </message>
    <message>
        <source>TSI2</source>
        <translation>Instruction source index of the glyph talk (not part of OpenType).</translation>
    </message>
    <message>
        <source>TSI3</source>
        <translation>Instruction source text of the glyph talk (not part of OpenType).</translation>
    </message>
    <message>
        <source>TSI4</source>
        <translation>Instruction source table (not part of OpenType).</translation>
    </message>
    <message>
        <source>TSI5</source>
        <translation>Character group table of the instruction sources (not part of OpenType).</translation>
    </message>
    <message>
        <source>ttcf</source>
        <translation>Tag of a TrueType collection file.</translation>
    </message>
    <message>
        <source>typ1</source>
        <translation>Font format tag of Type 1 fonts in an sfnt wrapper.</translation>
    </message>
    <message>
        <source>TYP1</source>
        <translation>Type 1 font data table (not part of OpenType).</translation>
    </message>
    <message>
        <source>VDMX</source>
        <translation>Vertical Device Metrics Table.</translation>
    </message>
    <message>
        <source>VFMX</source>
        <translation>Vertical font metrics table (not part of OpenType).</translation>
    </message>
    <message>
        <source>vhea</source>
        <translation>Vertical Header Table.</translation>
    </message>
    <message>
        <source>vmtx</source>
        <translation>Vertical Metrics table.</translation>
    </message>
    <message>
        <source>VORG</source>
        <translation>Vertical Origin table.</translation>
    </message>
    <message>
        <source>Zapf</source>
        <translation>Glyph information table (not part of OpenType).</translation>
    </message>
    <message>
        <source>BASE/Header</source>
        <translation>&apos;BASE&apos; header</translation>
    </message>
    <message>
        <source>BASE/Header/Version</source>
        <translation>Version of the BASE table - initially 0x00010000.</translation>
    </message>
    <message>
        <source>BASE/HorizAxis</source>
        <translation>&apos;BASE&apos; horizontal axis</translation>
    </message>
    <message>
        <source>BASE/HorizAxis/BaseValues</source>
        <translation>Baseline tags and coordinates for each script of the horizontal axis.</translation>
    </message>
    <message>
        <source>BASE/HorizAxis/MinMax</source>
        <translation>Minimum and maximum extent values for each script of the horizontal axis.</translation>
    </message>
    <message>
        <source>BASE/VertAxis</source>
        <translation>&apos;BASE&apos; vertical axis</translation>
    </message>
    <message>
        <source>CFF /GlyphInfo</source>
        <translation>&apos;CFF &apos; glyph list</translation>
    </message>
    <message>
        <source>CFF /FontInfo</source>
        <translation>&apos;CFF &apos; top dictionary</translation>
    </message>
    <message>
        <source>CFF /FontInfo/version</source>
        <translation>Font program version string (SID).</translation>
    </message>
    <message>
        <source>CFF /FontInfo/Notice</source>
        <translation>Trademark or other notice (SID).</translation>
    </message>
    <message>
        <source>CFF /FontInfo/Copyright</source>
        <translation>Copyright notice (SID).</translation>
    </message>
    <message>
        <source>CFF /FontInfo/FontName</source>
        <translation>PostScript name of the font.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/FamilyName</source>
        <translation>Font family name (SID).</translation>
    </message>
    <message>
        <source>CFF /FontInfo/FullName</source>
        <translation>Full name of the font (SID).</translation>
    </message>
    <message>
        <source>CFF /FontInfo/FontBBox.left</source>
        <translation>Left edge of the font bounding box (xMin).</translation>
    </message>
    <message>
        <source>CFF /FontInfo/FontBBox.bottom</source>
        <translation>Bottom edge of the font bounding box (yMin).</translation>
    </message>
    <message>
        <source>CFF /FontInfo/FontBBox.right</source>
        <translation>Right edge of the font bounding box (xMax).</translation>
    </message>
    <message>
        <source>CFF /FontInfo/FontBBox.top</source>
        <translation>Top edge of the font bounding box (yMax).</translation>
    </message>
    <message>
        <source>CFF /FontInfo/FontMatrix</source>
        <translation>Matrix mapping glyph space to text space, default 0.001 0 0 0.001 0 0.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/isFixedPitch</source>
        <translation>Font is monospaced if not 0.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/ItalicAngle</source>
        <translation>Italic angle in degrees counter-clockwise from the vertical.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/UnderlinePosition</source>
        <translation>Position of the underline relative to the baseline.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/UnderlineThickness</source>
        <translation>Thickness of the underline.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/Weight</source>
        <translation>Weight of the font as text, e.g. Bold (SID).</translation>
    </message>
    <message>
        <source>CFF /FontInfo/StrokeWidth</source>
        <translation>Stroke width for stroked fonts (PaintType 2).</translation>
    </message>
    <message>
        <source>CFF /FontInfo/FSType</source>
        <translation>Embedding permissions, as fsType of the &apos;OS/2&apos; table.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/PaintType</source>
        <translation>0 = fill, 2 = stroke.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/UniqueID</source>
        <translation>Unique identifier of the font.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/XUID</source>
        <translation>Extended unique identifier (array of numbers).</translation>
    </message>
    <message>
        <source>CFF /FontInfo/Private</source>
        <translation>Private dictionary: hinting values of the font.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/CIDFontVersion</source>
        <translation>Version of the CID-keyed font.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/Registry</source>
        <translation>Registry of the character collection (ROS), e.g. Adobe.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/Ordering</source>
        <translation>Ordering of the character collection (ROS), e.g. Japan1.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/Supplement</source>
        <translation>Supplement number of the character collection (ROS).</translation>
    </message>
    <message>
        <source>CFF /FontInfo/CIDFontName</source>
        <translation>PostScript name of the CID-keyed font.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/CIDFontRevision</source>
        <translation>Revision of the CID-keyed font.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/CIDCount</source>
        <translation>Number of CIDs in the font, default 8720.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/UIDBase</source>
        <translation>Base value for unique identifiers of the font dictionaries.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/FDArray</source>
        <translation>Font dictionaries of a CID-keyed font.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/FDArray/Private</source>
        <translation>Private dictionary of a font dictionary: its hinting values.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/unitsPerEm</source>
        <translation>Units per em derived from the font matrix.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/Encoding</source>
        <translation>Encoding: 0 = Standard, 1 = Expert, else offset of a custom encoding.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/charset</source>
        <translation>Charset: 0 = ISOAdobe, 1 = Expert, 2 = ExpertSubset, else offset of a custom charset.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/cid.vOrig.x</source>
        <translation>Horizontal coordinate of the vertical origin of CID glyphs.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/cid.vOrig.y</source>
        <translation>Vertical coordinate of the vertical origin of CID glyphs.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/nGlyphs</source>
        <translation>Number of glyphs (charstrings) in the font.</translation>
    </message>
    <message>
        <source>CFF /Encoding</source>
        <translation>&apos;CFF &apos; encoding vector</translation>
    </message>
    <message>
        <source>CFF /FontInfo/Private/BlueValues</source>
        <translation>Pairs of y values of the alignment zones; the first pair is the baseline overshoot.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/Private/OtherBlues</source>
        <translation>Pairs of y values of further alignment zones below the baseline.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/Private/FamilyBlues</source>
        <translation>BlueValues of the regular face of the font family.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/Private/FamilyOtherBlues</source>
        <translation>OtherBlues of the regular face of the font family.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/Private/BlueScale</source>
        <translation>Point size below which overshoot suppression is on, as a fraction; default 0.039625.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/Private/BlueShift</source>
        <translation>Overshoot enforcement threshold in character space units; default 7.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/Private/BlueFuzz</source>
        <translation>Extension of each alignment zone in character space units; default 1.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/Private/StdHW</source>
        <translation>Dominant width of horizontal stems.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/Private/StdVW</source>
        <translation>Dominant width of vertical stems.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/Private/StemSnapH</source>
        <translation>Array of common widths of horizontal stems.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/Private/StemSnapV</source>
        <translation>Array of common widths of vertical stems.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/Private/ForceBold</source>
        <translation>0 = false, 1 = true, i.e. interpreter may apply special emboldening techniques.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/Private/LanguageGroup</source>
        <translation>0 = Latin, Greek, ...  1 = Chinese ideographs and similar.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/Private/ExpansionFactor</source>
        <translation>Limit of the expansion of counters for LanguageGroup 1; default 0.06.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/Private/initialRandomSeed</source>
        <translation>Initial seed of the random number generator of charstrings; default 0.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/FDArray/Private/BlueValues</source>
        <translation>Pairs of y values of the alignment zones; the first pair is the baseline overshoot.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/FDArray/Private/OtherBlues</source>
        <translation>Pairs of y values of further alignment zones below the baseline.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/FDArray/Private/FamilyBlues</source>
        <translation>BlueValues of the regular face of the font family.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/FDArray/Private/FamilyOtherBlues</source>
        <translation>OtherBlues of the regular face of the font family.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/FDArray/Private/BlueScale</source>
        <translation>Point size below which overshoot suppression is on, as a fraction; default 0.039625.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/FDArray/Private/BlueShift</source>
        <translation>Overshoot enforcement threshold in character space units; default 7.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/FDArray/Private/BlueFuzz</source>
        <translation>Extension of each alignment zone in character space units; default 1.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/FDArray/Private/StdHW</source>
        <translation>Dominant width of horizontal stems.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/FDArray/Private/StdVW</source>
        <translation>Dominant width of vertical stems.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/FDArray/Private/StemSnapH</source>
        <translation>Array of common widths of horizontal stems.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/FDArray/Private/StemSnapV</source>
        <translation>Array of common widths of vertical stems.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/FDArray/Private/ForceBold</source>
        <translation>0 = false, 1 = true, i.e. interpreter may apply special emboldening techniques.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/FDArray/Private/LanguageGroup</source>
        <translation>0 = Latin, Greek, ...  1 = Chinese ideographs and similar.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/FDArray/Private/ExpansionFactor</source>
        <translation>Limit of the expansion of counters for LanguageGroup 1; default 0.06.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/FDArray/Private/initialRandomSeed</source>
        <translation>Initial seed of the random number generator of charstrings; default 0.</translation>
    </message>
    <message>
        <source>bdat/Header</source>
        <translation>&apos;bdat&apos; header</translation>
    </message>
    <message>
        <source>bdat/Header/version</source>
        <translation>Table version, initially defined as 0x00020000.</translation>
    </message>
    <message>
        <source>bdat/Data</source>
        <translation>&apos;bdat&apos; bitmaps</translation>
    </message>
    <message>
        <source>bloc/Header</source>
        <translation>&apos;bloc&apos; header</translation>
    </message>
    <message>
        <source>bloc/Header/version</source>
        <translation>Table version, initially defined as 0x00020000.</translation>
    </message>
    <message>
        <source>bloc/Header/numSizes</source>
        <translation>Number of bitmap size tables, i.e. strikes.</translation>
    </message>
    <message>
        <source>bloc/bitmapSizeTable</source>
        <translation>&apos;bloc&apos; strikes</translation>
    </message>
    <message>
        <source>bloc/bitmapSizeTable/hori</source>
        <translation>Line metrics for text rendered horizontally.</translation>
    </message>
    <message>
        <source>bloc/bitmapSizeTable/vert</source>
        <translation>Line metrics for text rendered vertically.</translation>
    </message>
    <message>
        <source>bloc/bitmapSizeTable/strike</source>
        <translation>Flat glyph list matching the index subtable array.</translation>
    </message>
    <message>
        <source>bloc/bitmapSizeTable/strike/metrics</source>
        <translation>Metrics of the glyph bitmap.</translation>
    </message>
    <message>
        <source>bloc/bitmapSizeTable/hori/ascender</source>
        <translation>Distance from the baseline to the top of the line, in pixels.</translation>
    </message>
    <message>
        <source>bloc/bitmapSizeTable/hori/descender</source>
        <translation>Distance from the baseline to the bottom of the line, in pixels (negative below).</translation>
    </message>
    <message>
        <source>bloc/bitmapSizeTable/hori/widthMax</source>
        <translation>Maximum advance of the glyphs, in pixels.</translation>
    </message>
    <message>
        <source>bloc/bitmapSizeTable/hori/caretSlopeNumerator</source>
        <translation>Rise of the caret slope.</translation>
    </message>
    <message>
        <source>bloc/bitmapSizeTable/hori/caretSlopeDenominator</source>
        <translation>Run of the caret slope.</translation>
    </message>
    <message>
        <source>bloc/bitmapSizeTable/hori/caretOffset</source>
        <translation>Offset of the caret, in pixels.</translation>
    </message>
    <message>
        <source>bloc/bitmapSizeTable/hori/minOriginSB</source>
        <translation>Minimum of horiBearingX.</translation>
    </message>
    <message>
        <source>bloc/bitmapSizeTable/hori/minAdvanceSB</source>
        <translation>Minimum of horiAdvance - horiBearingX + width.</translation>
    </message>
    <message>
        <source>bloc/bitmapSizeTable/hori/maxBeforeBL</source>
        <translation>Maximum of horiBearingY.</translation>
    </message>
    <message>
        <source>bloc/bitmapSizeTable/hori/minAfterBL</source>
        <translation>Minimum of horiBearingY - height.</translation>
    </message>
    <message>
        <source>bloc/bitmapSizeTable/hori/pad1</source>
        <translation>Padding, set to 0.</translation>
    </message>
    <message>
        <source>bloc/bitmapSizeTable/hori/pad2</source>
        <translation>Padding, set to 0.</translation>
    </message>
    <message>
        <source>bloc/bitmapSizeTable/vert/ascender</source>
        <translation>Distance from the baseline to the top of the line, in pixels.</translation>
    </message>
    <message>
        <source>bloc/bitmapSizeTable/vert/descender</source>
        <translation>Distance from the baseline to the bottom of the line, in pixels (negative below).</translation>
    </message>
    <message>
        <source>bloc/bitmapSizeTable/vert/widthMax</source>
        <translation>Maximum advance of the glyphs, in pixels.</translation>
    </message>
    <message>
        <source>bloc/bitmapSizeTable/vert/caretSlopeNumerator</source>
        <translation>Rise of the caret slope.</translation>
    </message>
    <message>
        <source>bloc/bitmapSizeTable/vert/caretSlopeDenominator</source>
        <translation>Run of the caret slope.</translation>
    </message>
    <message>
        <source>bloc/bitmapSizeTable/vert/caretOffset</source>
        <translation>Offset of the caret, in pixels.</translation>
    </message>
    <message>
        <source>bloc/bitmapSizeTable/vert/minOriginSB</source>
        <translation>Minimum of vertBearingY.</translation>
    </message>
    <message>
        <source>bloc/bitmapSizeTable/vert/minAdvanceSB</source>
        <translation>Minimum of vertAdvance - vertBearingY + height.</translation>
    </message>
    <message>
        <source>bloc/bitmapSizeTable/vert/maxBeforeBL</source>
        <translation>Maximum of vertBearingX.</translation>
    </message>
    <message>
        <source>bloc/bitmapSizeTable/vert/minAfterBL</source>
        <translation>Minimum of vertBearingX - width.</translation>
    </message>
    <message>
        <source>bloc/bitmapSizeTable/vert/pad1</source>
        <translation>Padding, set to 0.</translation>
    </message>
    <message>
        <source>bloc/bitmapSizeTable/vert/pad2</source>
        <translation>Padding, set to 0.</translation>
    </message>
    <message>
        <source>bloc/bitmapSizeTable/strike/metrics/height</source>
        <translation>Number of rows of the bitmap.</translation>
    </message>
    <message>
        <source>bloc/bitmapSizeTable/strike/metrics/width</source>
        <translation>Number of columns of the bitmap.</translation>
    </message>
    <message>
        <source>bloc/bitmapSizeTable/strike/metrics/horiBearingX</source>
        <translation>Distance in pixels from the horizontal origin to the left edge of the bitmap.</translation>
    </message>
    <message>
        <source>bloc/bitmapSizeTable/strike/metrics/horiBearingY</source>
        <translation>Distance in pixels from the horizontal origin to the top edge of the bitmap.</translation>
    </message>
    <message>
        <source>bloc/bitmapSizeTable/strike/metrics/horiAdvance</source>
        <translation>Horizontal advance width in pixels.</translation>
    </message>
    <message>
        <source>bloc/bitmapSizeTable/strike/metrics/vertBearingX</source>
        <translation>Distance in pixels from the vertical origin to the left edge of the bitmap.</translation>
    </message>
    <message>
        <source>bloc/bitmapSizeTable/strike/metrics/vertBearingY</source>
        <translation>Distance in pixels from the vertical origin to the top edge of the bitmap.</translation>
    </message>
    <message>
        <source>bloc/bitmapSizeTable/strike/metrics/vertAdvance</source>
        <translation>Vertical advance height in pixels.</translation>
    </message>
    <message>
        <source>cmap/Header</source>
        <translation>&apos;cmap&apos; header</translation>
    </message>
    <message>
        <source>cmap/Header/version</source>
        <translation>Table version number (0).</translation>
    </message>
    <message>
        <source>cmap/Header/NumTables</source>
        <translation>Number of encoding tables that follow.</translation>
    </message>
    <message>
        <source>cmap/List</source>
        <translation>&apos;cmap&apos; subtables</translation>
    </message>
    <message>
        <source>cmap/List/GlyphMapping</source>
        <translation>Character code to glyph index mappings of the subtable.</translation>
    </message>
    <message>
        <source>cvt /List</source>
        <translation>&apos;cvt &apos; value list</translation>
    </message>
    <message>
        <source>EBDT/Header</source>
        <translation>&apos;EBDT&apos; header</translation>
    </message>
    <message>
        <source>EBDT/Header/version</source>
        <translation>Table version, initially defined as 0x00020000.</translation>
    </message>
    <message>
        <source>EBDT/Data</source>
        <translation>&apos;EBDT&apos; bitmaps</translation>
    </message>
    <message>
        <source>EBLC/Header</source>
        <translation>&apos;EBLC&apos; header</translation>
    </message>
    <message>
        <source>EBLC/Header/version</source>
        <translation>Table version, initially defined as 0x00020000.</translation>
    </message>
    <message>
        <source>EBLC/Header/numSizes</source>
        <translation>Number of bitmap size tables, i.e. strikes.</translation>
    </message>
    <message>
        <source>EBLC/bitmapSizeTable</source>
        <translation>&apos;EBLC&apos; strikes</translation>
    </message>
    <message>
        <source>EBLC/bitmapSizeTable/hori</source>
        <translation>Line metrics for text rendered horizontally.</translation>
    </message>
    <message>
        <source>EBLC/bitmapSizeTable/vert</source>
        <translation>Line metrics for text rendered vertically.</translation>
    </message>
    <message>
        <source>EBLC/bitmapSizeTable/strike</source>
        <translation>Flat glyph list matching the index subtable array.</translation>
    </message>
    <message>
        <source>EBLC/bitmapSizeTable/strike/metrics</source>
        <translation>Metrics of the glyph bitmap.</translation>
    </message>
    <message>
        <source>EBLC/bitmapSizeTable/hori/ascender</source>
        <translation>Distance from the baseline to the top of the line, in pixels.</translation>
    </message>
    <message>
        <source>EBLC/bitmapSizeTable/hori/descender</source>
        <translation>Distance from the baseline to the bottom of the line, in pixels (negative below).</translation>
    </message>
    <message>
        <source>EBLC/bitmapSizeTable/hori/widthMax</source>
        <translation>Maximum advance of the glyphs, in pixels.</translation>
    </message>
    <message>
        <source>EBLC/bitmapSizeTable/hori/caretSlopeNumerator</source>
        <translation>Rise of the caret slope.</translation>
    </message>
    <message>
        <source>EBLC/bitmapSizeTable/hori/caretSlopeDenominator</source>
        <translation>Run of the caret slope.</translation>
    </message>
    <message>
        <source>EBLC/bitmapSizeTable/hori/caretOffset</source>
        <translation>Offset of the caret, in pixels.</translation>
    </message>
    <message>
        <source>EBLC/bitmapSizeTable/hori/minOriginSB</source>
        <translation>Minimum of horiBearingX.</translation>
    </message>
    <message>
        <source>EBLC/bitmapSizeTable/hori/minAdvanceSB</source>
        <translation>Minimum of horiAdvance - horiBearingX + width.</translation>
    </message>
    <message>
        <source>EBLC/bitmapSizeTable/hori/maxBeforeBL</source>
        <translation>Maximum of horiBearingY.</translation>
    </message>
    <message>
        <source>EBLC/bitmapSizeTable/hori/minAfterBL</source>
        <translation>Minimum of horiBearingY - height.</translation>
    </message>
    <message>
        <source>EBLC/bitmapSizeTable/hori/pad1</source>
        <translation>Padding, set to 0.</translation>
    </message>
    <message>
        <source>EBLC/bitmapSizeTable/hori/pad2</source>
        <translation>Padding, set to 0.</translation>
    </message>
    <message>
        <source>EBLC/bitmapSizeTable/vert/ascender</source>
        <translation>Distance from the baseline to the top of the line, in pixels.</translation>
    </message>
    <message>
        <source>EBLC/bitmapSizeTable/vert/descender</source>
        <translation>Distance from the baseline to the bottom of the line, in pixels (negative below).</translation>
    </message>
    <message>
        <source>EBLC/bitmapSizeTable/vert/widthMax</source>
        <translation>Maximum advance of the glyphs, in pixels.</translation>
    </message>
    <message>
        <source>EBLC/bitmapSizeTable/vert/caretSlopeNumerator</source>
        <translation>Rise of the caret slope.</translation>
    </message>
    <message>
        <source>EBLC/bitmapSizeTable/vert/caretSlopeDenominator</source>
        <translation>Run of the caret slope.</translation>
    </message>
    <message>
        <source>EBLC/bitmapSizeTable/vert/caretOffset</source>
        <translation>Offset of the caret, in pixels.</translation>
    </message>
    <message>
        <source>EBLC/bitmapSizeTable/vert/minOriginSB</source>
        <translation>Minimum of vertBearingY.</translation>
    </message>
    <message>
        <source>EBLC/bitmapSizeTable/vert/minAdvanceSB</source>
        <translation>Minimum of vertAdvance - vertBearingY + height.</translation>
    </message>
    <message>
        <source>EBLC/bitmapSizeTable/vert/maxBeforeBL</source>
        <translation>Maximum of vertBearingX.</translation>
    </message>
    <message>
        <source>EBLC/bitmapSizeTable/vert/minAfterBL</source>
        <translation>Minimum of vertBearingX - width.</translation>
    </message>
    <message>
        <source>EBLC/bitmapSizeTable/vert/pad1</source>
        <translation>Padding, set to 0.</translation>
    </message>
    <message>
        <source>EBLC/bitmapSizeTable/vert/pad2</source>
        <translation>Padding, set to 0.</translation>
    </message>
    <message>
        <source>EBLC/bitmapSizeTable/strike/metrics/height</source>
        <translation>Number of rows of the bitmap.</translation>
    </message>
    <message>
        <source>EBLC/bitmapSizeTable/strike/metrics/width</source>
        <translation>Number of columns of the bitmap.</translation>
    </message>
    <message>
        <source>EBLC/bitmapSizeTable/strike/metrics/horiBearingX</source>
        <translation>Distance in pixels from the horizontal origin to the left edge of the bitmap.</translation>
    </message>
    <message>
        <source>EBLC/bitmapSizeTable/strike/metrics/horiBearingY</source>
        <translation>Distance in pixels from the horizontal origin to the top edge of the bitmap.</translation>
    </message>
    <message>
        <source>EBLC/bitmapSizeTable/strike/metrics/horiAdvance</source>
        <translation>Horizontal advance width in pixels.</translation>
    </message>
    <message>
        <source>EBLC/bitmapSizeTable/strike/metrics/vertBearingX</source>
        <translation>Distance in pixels from the vertical origin to the left edge of the bitmap.</translation>
    </message>
    <message>
        <source>EBLC/bitmapSizeTable/strike/metrics/vertBearingY</source>
        <translation>Distance in pixels from the vertical origin to the top edge of the bitmap.</translation>
    </message>
    <message>
        <source>EBLC/bitmapSizeTable/strike/metrics/vertAdvance</source>
        <translation>Vertical advance height in pixels.</translation>
    </message>
    <message>
        <source>fpgm/Instructions</source>
        <translation>&apos;fpgm&apos; instructions</translation>
    </message>
    <message>
        <source>gasp/Header</source>
        <translation>&apos;gasp&apos; header</translation>
    </message>
    <message>
        <source>gasp/Header/version</source>
        <translation>Version number (0 = without, 1 = with ClearType).</translation>
    </message>
    <message>
        <source>gasp/Header/numRanges</source>
        <translation>Number of records to follow.</translation>
    </message>
    <message>
        <source>gasp/List</source>
        <translation>&apos;gasp&apos; ranges</translation>
    </message>
    <message>
        <source>gasp/List/rangeMaxPPEM</source>
        <translation>Upper limit of range, in PPEM.</translation>
    </message>
    <message>
        <source>gasp/List/rangeGaspBehaviour</source>
        <translation>Flags describing desired rasterizer behavior.</translation>
    </message>
    <message>
        <source>GDEF/AttachList</source>
        <translation>&apos;GDEF&apos; attachment points</translation>
    </message>
    <message>
        <source>GDEF/AttachList/AttachPoint</source>
        <translation>Contour point indices of the attachment points of a glyph, in increasing order.</translation>
    </message>
    <message>
        <source>GDEF/GlyphClassDef</source>
        <translation>&apos;GDEF&apos; glyph classes</translation>
    </message>
    <message>
        <source>GDEF/Header</source>
        <translation>&apos;GDEF&apos; header</translation>
    </message>
    <message>
        <source>GDEF/Header/version</source>
        <translation>Version of the GDEF table-initially 0x00010000.</translation>
    </message>
    <message>
        <source>GDEF/LigCaretList</source>
        <translation>&apos;GDEF&apos; ligature caret positions</translation>
    </message>
    <message>
        <source>GDEF/LigCaretList/LigGlyph</source>
        <translation>Caret values of one ligature glyph, one for each component boundary.</translation>
    </message>
    <message>
        <source>GDEF/LigCaretList/LigGlyph/DeviceTable</source>
        <translation>Device table for the caret coordinate.</translation>
    </message>
    <message>
        <source>GDEF/MarkAttachClassDef</source>
        <translation>&apos;GDEF&apos; mark attachment classes</translation>
    </message>
    <message>
        <source>GDEF/MarkGlyphSetsDef</source>
        <translation>&apos;GDEF&apos; mark set definitions</translation>
    </message>
    <message>
        <source>GDEF/MarkGlyphSetsDef/MarkGlyphSet</source>
        <translation>Coverage of the glyphs of one mark glyph set.</translation>
    </message>
    <message>
        <source>glyf/List</source>
        <translation>&apos;glyf&apos; entries</translation>
    </message>
    <message>
        <source>glyf/List/numberOfContours</source>
        <translation>Number of contours. If negative, this is a composite glyph.</translation>
    </message>
    <message>
        <source>glyf/List/xMin</source>
        <translation>Minimum x for coordinate data.</translation>
    </message>
    <message>
        <source>glyf/List/yMin</source>
        <translation>Minimum y for coordinate data.</translation>
    </message>
    <message>
        <source>glyf/List/xMax</source>
        <translation>Maximum x for coordinate data.</translation>
    </message>
    <message>
        <source>glyf/List/yMax</source>
        <translation>Maximum y for coordinate data.</translation>
    </message>
    <message>
        <source>glyf/List/glyphData</source>
        <translation>Outline data of the glyph: contours and instructions, or components.</translation>
    </message>
    <message>
        <source>glyf/List/glyphData/flags</source>
        <translation>Component flags (ARG_1_AND_2_ARE_WORDS, ARGS_ARE_XY_VALUES, WE_HAVE_A_SCALE, ...).</translation>
    </message>
    <message>
        <source>glyf/List/glyphData/glyphindex</source>
        <translation>Glyph index of the component.</translation>
    </message>
    <message>
        <source>glyf/List/glyphData/argument1</source>
        <translation>X offset or point number of the composite glyph to match.</translation>
    </message>
    <message>
        <source>glyf/List/glyphData/argument2</source>
        <translation>Y offset or point number of the component to match.</translation>
    </message>
    <message>
        <source>glyf/List/glyphData/xscale</source>
        <translation>Horizontal scale of the component (F2DOT14).</translation>
    </message>
    <message>
        <source>glyf/List/glyphData/scale01</source>
        <translation>Scale of x by y of the component&apos;s 2 by 2 transformation (F2DOT14).</translation>
    </message>
    <message>
        <source>glyf/List/glyphData/scale10</source>
        <translation>Scale of y by x of the component&apos;s 2 by 2 transformation (F2DOT14).</translation>
    </message>
    <message>
        <source>glyf/List/glyphData/yscale</source>
        <translation>Vertical scale of the component (F2DOT14).</translation>
    </message>
    <message>
        <source>glyf/List/glyphData/numberOfContours</source>
        <translation>Number of contours. If negative, this is a composite glyph.</translation>
    </message>
    <message>
        <source>glyf/List/glyphData/numberOfPoints</source>
        <translation>Number of points of the outline.</translation>
    </message>
    <message>
        <source>glyf/List/glyphData/numberOfInstructions</source>
        <translation>Total number of bytes for instructions.</translation>
    </message>
    <message>
        <source>glyf/List/glyphData/Contours</source>
        <translation>Array of last points of each contour.</translation>
    </message>
    <message>
        <source>glyf/List/glyphData/Points</source>
        <translation>List of x/y coordinates, first relative to 0/0, next relative to last one.</translation>
    </message>
    <message>
        <source>glyf/List/glyphData/Instructions</source>
        <translation>Array of instructions for the glyph.</translation>
    </message>
    <message>
        <source>glyf/List/glyphData/numberOfParts</source>
        <translation>Number of components of the composite glyph.</translation>
    </message>
    <message>
        <source>glyf/List/glyphData/Components</source>
        <translation>Component glyphs of the composite glyph.</translation>
    </message>
    <message>
        <source>GPOS/Header</source>
        <translation>&apos;GPOS&apos; header</translation>
    </message>
    <message>
        <source>GPOS/Header/Version</source>
        <translation>Version of the GPOS table - initially 0x00010000.</translation>
    </message>
    <message>
        <source>GPOS/Header/ScriptCount</source>
        <translation>Number of scripts in the script list.</translation>
    </message>
    <message>
        <source>GPOS/Header/FeatureCount</source>
        <translation>Number of features in the feature list.</translation>
    </message>
    <message>
        <source>GPOS/Header/LookupCount</source>
        <translation>Number of lookups in the lookup list.</translation>
    </message>
    <message>
        <source>GPOS/ScriptList</source>
        <translation>&apos;GPOS&apos; script list</translation>
    </message>
    <message>
        <source>GPOS/ScriptList/DefaultLangSys</source>
        <translation>Default language system of the script.</translation>
    </message>
    <message>
        <source>GPOS/ScriptList/DefaultLangSys/FeatureCount</source>
        <translation>Number of feature indices of the language system.</translation>
    </message>
    <message>
        <source>GPOS/ScriptList/DefaultLangSys/FeatureIndex</source>
        <translation>Array of indices into the feature list.</translation>
    </message>
    <message>
        <source>GPOS/ScriptList/DefaultLangSys/LookupOrder</source>
        <translation>Reserved for an offset to a reordering table (= NULL).</translation>
    </message>
    <message>
        <source>GPOS/ScriptList/DefaultLangSys/ReqFeatureIndex</source>
        <translation>Index of feature required for GPOS default language system (=0xffff if none).</translation>
    </message>
    <message>
        <source>GPOS/ScriptList/LangSysList</source>
        <translation>Language systems of the script, in alphabetical order of their tags.</translation>
    </message>
    <message>
        <source>GPOS/ScriptList/LangSysList/FeatureIndex</source>
        <translation>Array of indices into the feature list.</translation>
    </message>
    <message>
        <source>GPOS/FeatureList</source>
        <translation>&apos;GPOS&apos; feature list</translation>
    </message>
    <message>
        <source>GPOS/FeatureList/FeatureParams</source>
        <translation>Feature parameters, e.g. of the &apos;size&apos; feature.</translation>
    </message>
    <message>
        <source>GPOS/FeatureList/FeatureParams/DesignSize</source>
        <translation>Design size in 1/720 inch units (decipoints).</translation>
    </message>
    <message>
        <source>GPOS/FeatureList/FeatureParams/SubFamilyID</source>
        <translation>Identifies the fonts of a family that differ only in design size (0 = none).</translation>
    </message>
    <message>
        <source>GPOS/FeatureList/FeatureParams/SubFamilyNameID</source>
        <translation>Name ID of the subfamily name for the menu.</translation>
    </message>
    <message>
        <source>GPOS/FeatureList/FeatureParams/MinSize</source>
        <translation>Small end of recommended usage size range (exclusive).</translation>
    </message>
    <message>
        <source>GPOS/FeatureList/FeatureParams/MaxSize</source>
        <translation>Large end of recommended usage size range (inclusive).</translation>
    </message>
    <message>
        <source>GPOS/FeatureList/LookupIndex</source>
        <translation>Array of indices into the lookup list; lookup list indexes are zero-based.</translation>
    </message>
    <message>
        <source>GPOS/LookupList</source>
        <translation>&apos;GPOS&apos; lookup list</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable</source>
        <translation>Subtables of the lookup.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning</source>
        <translation>Positioning data of the subtable.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Backtrack</source>
        <translation>Coverage of the backtracking glyph sequence, in reverse order.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/BacktrackClassDef</source>
        <translation>Class definitions of the backtracking sequence.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/BacktrackClassDef/ClassGIDList</source>
        <translation>Glyphs of the class and their class values.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/BaseArray</source>
        <translation>Base records: one anchor per mark class for each base glyph.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/BaseArray/BaseAnchor</source>
        <translation>Anchors of the base glyph, one per mark class.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/BaseArray/BaseAnchor/XDevTab</source>
        <translation>Device table for X coordinate.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/BaseArray/BaseAnchor/YDevTab</source>
        <translation>Device table for Y coordinate.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Class1Count</source>
        <translation>Number of first glyph&apos;s classes including class 0 = no class.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Class2Count</source>
        <translation>Number of second glyph&apos;s classes including class 0 = no class.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/ClassDef1</source>
        <translation>Class definitions of the first glyphs.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/ClassDef1/ClassGIDList</source>
        <translation>Glyphs of the class and their class values.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/ClassDef2</source>
        <translation>Class definitions of the second glyphs.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/ClassDef2/ClassGIDList</source>
        <translation>Glyphs of the class and their class values.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/ClassFormat1</source>
        <translation>Format of the class definitions of the first glyphs (1 or 2).</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/ClassFormat2</source>
        <translation>Format of the class definitions of the second glyphs (1 or 2).</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/ClassPairCount</source>
        <translation>Number of class pairs = Class1Count x Class2Count.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/ClassPairValues</source>
        <translation>Adjustment values of each pair of classes.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/ClassRules</source>
        <translation>Context rules by class.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/ClassRules/ChainContextRule</source>
        <translation>Chaining context rule: backtrack, input and lookahead classes with their lookups.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/ClassRules/ChainContextRule/Backtrack</source>
        <translation>Classes of the backtracking sequence.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/ClassRules/ChainContextRule/Input</source>
        <translation>Classes of the input sequence, beginning with the second glyph.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/ClassRules/ChainContextRule/Lookahead</source>
        <translation>Classes of the lookahead sequence.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/ClassRules/ChainContextRule/Lookup</source>
        <translation>Positioning lookups, in design order: sequence index and lookup index.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/ClassRules/ContextRule/Input</source>
        <translation>Classes of the input sequence, beginning with the second glyph.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/ClassRules/ContextRule/Lookup</source>
        <translation>Positioning lookups, in design order: sequence index and lookup index.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/ClassRules/ContextRule</source>
        <translation>Context rule: input classes with their lookups.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Coverage</source>
        <translation>Glyphs covered by the subtable.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/CoverageFormat</source>
        <translation>Format of the coverage table (1 = glyph list, 2 = ranges).</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/EntryAnchor</source>
        <translation>Entry anchor of the cursive attachment (NULL if none).</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/EntryAnchor/AnchorFormat</source>
        <translation>1  = coordinates only, 2 = with anchor point, 3 = with device tables</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/EntryAnchor/AnchPnt</source>
        <translation>Contour point index (65535=none).</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/EntryAnchor/XCoord</source>
        <translation>Horizontal value in design units.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/EntryAnchor/YCoord</source>
        <translation>Vertical value in design units.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/EntryAnchor/XDevTab</source>
        <translation>Device table for X coordinate.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/EntryAnchor/YDevTab</source>
        <translation>Device table for Y coordinate.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/ExitAnchor</source>
        <translation>Exit anchor of the cursive attachment (NULL if none).</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/ExitAnchor/AnchorFormat</source>
        <translation>1  = coordinates only, 2 = with anchor point, 3 = with device tables</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/ExitAnchor/AnchPnt</source>
        <translation>Contour point index (65535=none).</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/ExitAnchor/XCoord</source>
        <translation>Horizontal value in design units.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/ExitAnchor/YCoord</source>
        <translation>Vertical value in design units.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/ExitAnchor/XDevTab</source>
        <translation>Device table for X coordinate.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/ExitAnchor/YDevTab</source>
        <translation>Device table for Y coordinate.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/GIDPairValues</source>
        <translation>Adjustment values of each pair of glyphs.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/GIDPairCount</source>
        <translation>Number of positioning pairs = total of all pair sets.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/GIDValues</source>
        <translation>Adjustment values of each covered glyph.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/GIDValueCount</source>
        <translation>Number of adjustment values = number of glyphs covered.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Input</source>
        <translation>Coverage of the input glyph sequence.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/InputClassDef</source>
        <translation>Class definitions of the input sequence.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/InputClassDef/ClassGIDList</source>
        <translation>Glyphs of the class and their class values.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/LigatureArray</source>
        <translation>Ligature attachments: anchors per component and mark class.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/LigatureArray/Component</source>
        <translation>Component records of the ligature glyph.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/LigatureArray/Component/LigatureAnchor</source>
        <translation>Anchors of the component, one per mark class.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Lookahead</source>
        <translation>Coverage of the lookahead glyph sequence.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/LookaheadClassDef</source>
        <translation>Class definitions of the lookahead sequence.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/LookaheadClassDef/ClassGIDList</source>
        <translation>Glyphs of the class and their class values.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Lookup</source>
        <translation>Positioning lookups, in design order: sequence index and lookup index.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/MarkArray</source>
        <translation>Mark records: class and anchor of each mark glyph.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/MarkArray/XDevTab</source>
        <translation>Device table for X coordinate.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/MarkArray/YDevTab</source>
        <translation>Device table for Y coordinate.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Mark1Array</source>
        <translation>Mark records of the attaching marks: class and anchor.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Mark1Array/XDevTab</source>
        <translation>Device table for X coordinate.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Mark1Array/YDevTab</source>
        <translation>Device table for Y coordinate.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Mark2Array</source>
        <translation>Mark2 records: one anchor per mark class for each base mark.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Mark2Array/Mark2Anchor</source>
        <translation>Anchors of the base mark, one per mark class.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Mark2Array/Mark2Anchor/XDevTab</source>
        <translation>Device table for X coordinate.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Mark2Array/Mark2Anchor/YDevTab</source>
        <translation>Device table for Y coordinate.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/ValueFormat</source>
        <translation>Defines the types of data in the value record.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/ValueFormat1</source>
        <translation>Defines the types of data in the value record of the first glyph.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/ValueFormat2</source>
        <translation>Defines the types of data in the value record of the second glyph.</translation>
    </message>
    <message>
        <source>GSUB/Header</source>
        <translation>&apos;GSUB&apos; header</translation>
    </message>
    <message>
        <source>GSUB/Header/FeatureCount</source>
        <translation>Number of features in the feature list.</translation>
    </message>
    <message>
        <source>GSUB/Header/LookupCount</source>
        <translation>Number of lookups in the lookup list.</translation>
    </message>
    <message>
        <source>GSUB/Header/ScriptCount</source>
        <translation>Number of scripts in the script list.</translation>
    </message>
    <message>
        <source>GSUB/Header/Version</source>
        <translation>Version of the GSUB table - initially 0x00010000.</translation>
    </message>
    <message>
        <source>GSUB/ScriptList</source>
        <translation>&apos;GSUB&apos; script list</translation>
    </message>
    <message>
        <source>GSUB/ScriptList/DefaultLangSys</source>
        <translation>Default language system of the script.</translation>
    </message>
    <message>
        <source>GSUB/ScriptList/DefaultLangSys/FeatureCount</source>
        <translation>Number of feature indices of the language system.</translation>
    </message>
    <message>
        <source>GSUB/ScriptList/DefaultLangSys/FeatureIndex</source>
        <translation>Array of indices into the feature list.</translation>
    </message>
    <message>
        <source>GSUB/ScriptList/DefaultLangSys/LookupOrder</source>
        <translation>Reserved for an offset to a reordering table (= NULL).</translation>
    </message>
    <message>
        <source>GSUB/ScriptList/DefaultLangSys/ReqFeatureIndex</source>
        <translation>Index of feature required for GSUB default language system (=0xffff if none).</translation>
    </message>
    <message>
        <source>GSUB/ScriptList/LangSysList</source>
        <translation>Language systems of the script, in alphabetical order of their tags.</translation>
    </message>
    <message>
        <source>GSUB/ScriptList/LangSysList/FeatureIndex</source>
        <translation>Array of indices into the feature list.</translation>
    </message>
    <message>
        <source>GSUB/FeatureList</source>
        <translation>&apos;GSUB&apos; feature list</translation>
    </message>
    <message>
        <source>GSUB/FeatureList/FeatureParams</source>
        <translation>Feature parameters, e.g. of the stylistic set features.</translation>
    </message>
    <message>
        <source>GSUB/FeatureList/FeatureParams/Version</source>
        <translation>Minor version number (set to 0).</translation>
    </message>
    <message>
        <source>GSUB/FeatureList/FeatureParams/UINameID</source>
        <translation>Name ID of the user interface name of the feature.</translation>
    </message>
    <message>
        <source>GSUB/FeatureList/LookupIndex</source>
        <translation>Array of indices into the lookup list; lookup list indexes are zero-based.</translation>
    </message>
    <message>
        <source>GSUB/LookupList</source>
        <translation>&apos;GSUB&apos; lookup list</translation>
    </message>
    <message>
        <source>GSUB/LookupList/SubTable</source>
        <translation>Subtables of the lookup.</translation>
    </message>
    <message>
        <source>GSUB/LookupList/SubTable/Substitution</source>
        <translation>Substitution data of the subtable.</translation>
    </message>
    <message>
        <source>GSUB/LookupList/SubTable/Substitution/Alternate</source>
        <translation>Alternate glyphs of the covered glyph, in arbitrary order.</translation>
    </message>
    <message>
        <source>GSUB/LookupList/SubTable/Substitution/Backtrack</source>
        <translation>Glyphs of the backtracking sequence, in reverse order.</translation>
    </message>
    <message>
        <source>GSUB/LookupList/SubTable/Substitution/Backtrack/Coverage</source>
        <translation>Coverage of one backtracking position.</translation>
    </message>
    <message>
        <source>GSUB/LookupList/SubTable/Substitution/Component</source>
        <translation>Components of the ligature, beginning with the second component.</translation>
    </message>
    <message>
        <source>GSUB/LookupList/SubTable/Substitution/CoverageFormat</source>
        <translation>Format of the coverage table (1 = glyph list, 2 = ranges).</translation>
    </message>
    <message>
        <source>GSUB/LookupList/SubTable/Substitution/GlyphCount</source>
        <translation>Number of substitutes = number of glyphs covered.</translation>
    </message>
    <message>
        <source>GSUB/LookupList/SubTable/Substitution/Input</source>
        <translation>Glyphs of the input sequence.</translation>
    </message>
    <message>
        <source>GSUB/LookupList/SubTable/Substitution/Input/Coverage</source>
        <translation>Coverage of one input position.</translation>
    </message>
    <message>
        <source>GSUB/LookupList/SubTable/Substitution/Lookahead</source>
        <translation>Glyphs of the lookahead sequence.</translation>
    </message>
    <message>
        <source>GSUB/LookupList/SubTable/Substitution/Lookahead/Coverage</source>
        <translation>Coverage of one lookahead position.</translation>
    </message>
    <message>
        <source>GSUB/LookupList/SubTable/Substitution/Lookup</source>
        <translation>Substitution lookups, in design order: sequence index and lookup index.</translation>
    </message>
    <message>
        <source>GSUB/LookupList/SubTable/Substitution/Substitute</source>
        <translation>Substitute glyph IDs, ordered by coverage index.</translation>
    </message>
    <message>
        <source>GSUB/LookupList/SubTable/Substitution/Coverage</source>
        <translation>Glyphs covered by the subtable.</translation>
    </message>
    <message>
        <source>GSUB/LookupList/SubTable/Substitution/InputClassDef</source>
        <translation>Class definitions of the input sequence.</translation>
    </message>
    <message>
        <source>GSUB/LookupList/SubTable/Substitution/ClassRules</source>
        <translation>Context rules by class.</translation>
    </message>
    <message>
        <source>GSUB/LookupList/SubTable/Substitution/InputClassDef/ClassGIDList</source>
        <translation>Glyphs of the class and their class values.</translation>
    </message>
    <message>
        <source>GSUB/LookupList/SubTable/Substitution/ClassRules/ContextRule/Input</source>
        <translation>Classes of the input sequence, beginning with the second glyph.</translation>
    </message>
    <message>
        <source>GSUB/LookupList/SubTable/Substitution/ClassRules/ContextRule/Lookup</source>
        <translation>Substitution lookups, in design order: sequence index and lookup index.</translation>
    </message>
    <message>
        <source>GSUB/LookupList/SubTable/Substitution/ClassRules/ContextRule</source>
        <translation>Context rule: input classes with their lookups.</translation>
    </message>
    <message>
        <source>GSUB/LookupList/SubTable/Substitution/Sequence</source>
        <translation>Glyphs that replace the covered glyph, in order.</translation>
    </message>
    <message>
        <source>GSUB/LookupList/SubTable/Substitution/BacktrackClassDef</source>
        <translation>Class definitions of the backtracking sequence.</translation>
    </message>
    <message>
        <source>GSUB/LookupList/SubTable/Substitution/LookaheadClassDef</source>
        <translation>Class definitions of the lookahead sequence.</translation>
    </message>
    <message>
        <source>GSUB/LookupList/SubTable/Substitution/ClassRules/ChainContextRule/Backtrack</source>
        <translation>Classes of the backtracking sequence.</translation>
    </message>
    <message>
        <source>GSUB/LookupList/SubTable/Substitution/ClassRules/ChainContextRule/Input</source>
        <translation>Classes of the input sequence, beginning with the second glyph.</translation>
    </message>
    <message>
        <source>GSUB/LookupList/SubTable/Substitution/ClassRules/ChainContextRule/Lookahead</source>
        <translation>Classes of the lookahead sequence.</translation>
    </message>
    <message>
        <source>GSUB/LookupList/SubTable/Substitution/ClassRules/ChainContextRule/Lookup</source>
        <translation>Substitution lookups, in design order: sequence index and lookup index.</translation>
    </message>
    <message>
        <source>GSUB/LookupList/SubTable/Substitution/ClassRules/ChainContextRule</source>
        <translation>Chaining context rule: backtrack, input and lookahead classes with their lookups.</translation>
    </message>
    <message>
        <source>head/Struct</source>
        <translation>&apos;head&apos; entries</translation>
    </message>
    <message>
        <source>head/Struct/version</source>
        <translation>0x00010000 for version 1.0.</translation>
    </message>
    <message>
        <source>head/Struct/fontRevision</source>
        <translation>Set by font manufacturer.</translation>
    </message>
    <message>
        <source>head/Struct/checkSumAdjustment</source>
        <translation>0xB1B0AFBA - (sum of entire font as ULONG).</translation>
    </message>
    <message>
        <source>head/Struct/magicNumber</source>
        <translation>Set to 0x5F0F3CF5.</translation>
    </message>
    <message>
        <source>head/Struct/flags</source>
        <translation>Bit 0 baseline at y=0, bit 1 left sidebearing at x=0, bit 3 integer scaling, ...</translation>
    </message>
    <message>
        <source>head/Struct/unitsPerEm</source>
        <translation>A power of 2 for TrueType outlines, 16 - 16384.</translation>
    </message>
    <message>
        <source>head/Struct/created</source>
        <translation>Creation date/time, YYYY-MMM-DD hh:mm:ss.</translation>
    </message>
    <message>
        <source>head/Struct/modified</source>
        <translation>Modification data/time, YYYY-MMM-DD hh:mm:ss.</translation>
    </message>
    <message>
        <source>head/Struct/xMin</source>
        <translation>For all glyph bounding boxes.</translation>
    </message>
    <message>
        <source>head/Struct/yMin</source>
        <translation>For all glyph bounding boxes.</translation>
    </message>
    <message>
        <source>head/Struct/xMax</source>
        <translation>For all glyph bounding boxes.</translation>
    </message>
    <message>
        <source>head/Struct/yMax</source>
        <translation>For all glyph bounding boxes.</translation>
    </message>
    <message>
        <source>head/Struct/macStyle</source>
        <translation>Bit 0 bold, bit 1 italic, bit 2 underline, bit 3 outline, bit 4 shadow, bit 5 condensed, bit 6 extended.</translation>
    </message>
    <message>
        <source>head/Struct/lowestRecPPEM</source>
        <translation>Smallest readable size in pixels.</translation>
    </message>
    <message>
        <source>head/Struct/fontDirectionHint</source>
        <translation>0 = fully mixed directional glyphs, 1 = strongly left to right, 2 = like 1 with neutrals; negative: right to left.</translation>
    </message>
    <message>
        <source>head/Struct/indexToLocFormat</source>
        <translation>0 for short offsets, 1 for long.</translation>
    </message>
    <message>
        <source>head/Struct/glyphDataFormat</source>
        <translation>0 for current format.</translation>
    </message>
    <message>
        <source>hhea/Struct</source>
        <translation>&apos;hhea&apos; entries</translation>
    </message>
    <message>
        <source>hhea/Struct/version</source>
        <translation>0x00010000 for version 1.0.</translation>
    </message>
    <message>
        <source>hhea/Struct/ascender</source>
        <translation>Typographic ascent (distance from baseline of highest ascender).</translation>
    </message>
    <message>
        <source>hhea/Struct/descender</source>
        <translation>Typographic descent (distance from baseline of lowest descender).</translation>
    </message>
    <message>
        <source>hhea/Struct/lineGap</source>
        <translation>Typographic line gap.</translation>
    </message>
    <message>
        <source>hhea/Struct/advanceWidthMax</source>
        <translation>Maximum advance width value in &apos;hmtx&apos; table.</translation>
    </message>
    <message>
        <source>hhea/Struct/minLeftSideBearing</source>
        <translation>Minimum left sidebearing value in &apos;hmtx&apos; table.</translation>
    </message>
    <message>
        <source>hhea/Struct/minRightSideBearing</source>
        <translation>Min(aw - lsb - (xMax - xMin)).</translation>
    </message>
    <message>
        <source>hhea/Struct/xMaxExtent</source>
        <translation>Max(lsb + (xMax - xMin)).</translation>
    </message>
    <message>
        <source>hhea/Struct/caretSlopeRise</source>
        <translation>Used to calculate the slope of the cursor (rise/run); 1 for vertical.</translation>
    </message>
    <message>
        <source>hhea/Struct/caretSlopeRun</source>
        <translation>0 for vertical.</translation>
    </message>
    <message>
        <source>hhea/Struct/maxInterCharExpansion</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>hhea/Struct/maxInterCharCompression</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>hhea/Struct/spaceCharMax</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>hhea/Struct/spaceCharMin</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>hhea/Struct/slopRatio</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>hhea/Struct/metricDataFormat</source>
        <translation>0 for current format.</translation>
    </message>
    <message>
        <source>hhea/Struct/numberLongMetrics</source>
        <translation>Number of hMetric entries in &apos;hmtx&apos; table.</translation>
    </message>
    <message>
        <source>hmtx/List</source>
        <translation>&apos;hmtx&apos; entries</translation>
    </message>
    <message>
        <source>kern/Header</source>
        <translation>&apos;kern&apos; header</translation>
    </message>
    <message>
        <source>kern/Header/version</source>
        <translation>Table version number (0).</translation>
    </message>
    <message>
        <source>kern/Header/nTables</source>
        <translation>Number of subtables in the kerning table.</translation>
    </message>
    <message>
        <source>kern/List</source>
        <translation>&apos;kern&apos; subtables</translation>
    </message>
    <message>
        <source>kern/List/KerningPairs</source>
        <translation>Kerning pairs of the subtable: left glyph, right glyph and kerning value.</translation>
    </message>
    <message>
        <source>loca/List</source>
        <translation>&apos;loca&apos; offsets</translation>
    </message>
    <message>
        <source>loca/List/Offset</source>
        <translation>Byte offset in Glyph Data Table.</translation>
    </message>
    <message>
        <source>loca/List/Length</source>
        <translation>Glyph data length in Bytes.</translation>
    </message>
    <message>
        <source>maxp/Struct</source>
        <translation>&apos;maxp&apos; entries</translation>
    </message>
    <message>
        <source>maxp/Struct/version</source>
        <translation>0x00005000 for version 0.5 (CFF outlines), 0x00010000 for version 1.0.</translation>
    </message>
    <message>
        <source>maxp/Struct/numGlyphs</source>
        <translation>The number of glyphs in the font.</translation>
    </message>
    <message>
        <source>maxp/Struct/maxPoints</source>
        <translation>Maximum points in a non-composite glyph.</translation>
    </message>
    <message>
        <source>maxp/Struct/maxContours</source>
        <translation>Maximum contours in a non-composite glyph.</translation>
    </message>
    <message>
        <source>maxp/Struct/maxCompositePoints</source>
        <translation>Maximum points in a composite glyph.</translation>
    </message>
    <message>
        <source>maxp/Struct/maxCompositeContours</source>
        <translation>Maximum contours in a composite glyph.</translation>
    </message>
    <message>
        <source>maxp/Struct/maxZones</source>
        <translation>1 if instructions do not use the twilight zone (Z0), else 2.</translation>
    </message>
    <message>
        <source>maxp/Struct/maxTwilightPoints</source>
        <translation>Maximum points used in Z0.</translation>
    </message>
    <message>
        <source>maxp/Struct/maxStorage</source>
        <translation>Number of Storage Area locations.</translation>
    </message>
    <message>
        <source>maxp/Struct/maxFunctionDefs</source>
        <translation>Number of FDEFs.</translation>
    </message>
    <message>
        <source>maxp/Struct/maxInstructionDefs</source>
        <translation>Number of IDEFs.</translation>
    </message>
    <message>
        <source>maxp/Struct/maxStackElements</source>
        <translation>Maximum stack depth.</translation>
    </message>
    <message>
        <source>maxp/Struct/maxSizeOfInstructions</source>
        <translation>Maximum byte count for glyph instructions.</translation>
    </message>
    <message>
        <source>maxp/Struct/maxComponentElements</source>
        <translation>Maximum number of components referenced at top level for any composite glyph.</translation>
    </message>
    <message>
        <source>maxp/Struct/maxComponentDepth</source>
        <translation>Maximum levels of recursion; 1 for simple components.</translation>
    </message>
    <message>
        <source>name/Header</source>
        <translation>&apos;name&apos; header</translation>
    </message>
    <message>
        <source>name/Header/format</source>
        <translation>Format selector (=0).</translation>
    </message>
    <message>
        <source>name/Header/numberOfRecords</source>
        <translation>Number of name records.</translation>
    </message>
    <message>
        <source>name/List</source>
        <translation>&apos;name&apos; records</translation>
    </message>
    <message>
        <source>name/List/platformID</source>
        <translation>Platform ID of the name record.</translation>
    </message>
    <message>
        <source>name/List/encodingID</source>
        <translation>Platform-specific encoding ID of the name record.</translation>
    </message>
    <message>
        <source>name/List/languageID</source>
        <translation>Language ID of the name record.</translation>
    </message>
    <message>
        <source>name/List/nameID</source>
        <translation>Name ID: what the string names (family, subfamily, version, ...).</translation>
    </message>
    <message>
        <source>name/List/nameString</source>
        <translation>The name string, decoded with the record&apos;s platform and encoding.</translation>
    </message>
    <message>
        <source>OS2/Struct</source>
        <translation>&apos;OS/2&apos; entries</translation>
    </message>
    <message>
        <source>OS2/Struct/version</source>
        <translation>OS/2 table version number.</translation>
    </message>
    <message>
        <source>OS2/Struct/xAvgCharWidth</source>
        <translation>Average weighted escapement.</translation>
    </message>
    <message>
        <source>OS2/Struct/usWeightClass</source>
        <translation>Weight class, 100 (thin) to 900 (black); 400 = normal.</translation>
    </message>
    <message>
        <source>OS2/Struct/usWidthClass</source>
        <translation>Width class, 1 (ultra-condensed) to 9 (ultra-expanded); 5 = medium.</translation>
    </message>
    <message>
        <source>OS2/Struct/fsType</source>
        <translation>Type flags: embedding licensing rights of the font.</translation>
    </message>
    <message>
        <source>OS2/Struct/ySubscriptXSize</source>
        <translation>Subscript horizontal font size.</translation>
    </message>
    <message>
        <source>OS2/Struct/ySubscriptYSize</source>
        <translation>Subscript vertical font size.</translation>
    </message>
    <message>
        <source>OS2/Struct/ySubscriptXOffset</source>
        <translation>Subscript x offset.</translation>
    </message>
    <message>
        <source>OS2/Struct/ySubscriptYOffset</source>
        <translation>Subscript y offset.</translation>
    </message>
    <message>
        <source>OS2/Struct/ySuperscriptXSize</source>
        <translation>Superscript horizontal font size.</translation>
    </message>
    <message>
        <source>OS2/Struct/ySuperscriptYSize</source>
        <translation>Superscript vertical font size.</translation>
    </message>
    <message>
        <source>OS2/Struct/ySuperscriptXOffset</source>
        <translation>Superscript x offset.</translation>
    </message>
    <message>
        <source>OS2/Struct/ySuperscriptYOffset</source>
        <translation>Superscript y offset.</translation>
    </message>
    <message>
        <source>OS2/Struct/yStrikeoutSize</source>
        <translation>Strikeout size.</translation>
    </message>
    <message>
        <source>OS2/Struct/yStrikeoutPosition</source>
        <translation>Strikeout position.</translation>
    </message>
    <message>
        <source>OS2/Struct/sFamilyClass</source>
        <translation>Font-family class (high byte) and subclass (low byte).</translation>
    </message>
    <message>
        <source>OS2/Struct/panose.bFamilyType</source>
        <translation>PANOSE family type.</translation>
    </message>
    <message>
        <source>OS2/Struct/panose.bSerifStyle</source>
        <translation>PANOSE serif style.</translation>
    </message>
    <message>
        <source>OS2/Struct/panose.bWeight</source>
        <translation>PANOSE weight.</translation>
    </message>
    <message>
        <source>OS2/Struct/panose.bProportion</source>
        <translation>PANOSE proportion.</translation>
    </message>
    <message>
        <source>OS2/Struct/panose.bContrast</source>
        <translation>PANOSE contrast.</translation>
    </message>
    <message>
        <source>OS2/Struct/panose.bStrokeVariation</source>
        <translation>PANOSE stroke variation.</translation>
    </message>
    <message>
        <source>OS2/Struct/panose.bArmStyle</source>
        <translation>PANOSE arm style.</translation>
    </message>
    <message>
        <source>OS2/Struct/panose.bLetterform</source>
        <translation>PANOSE letterform.</translation>
    </message>
    <message>
        <source>OS2/Struct/panose.bMidline</source>
        <translation>PANOSE midline.</translation>
    </message>
    <message>
        <source>OS2/Struct/panose.bXHeight</source>
        <translation>PANOSE x-height.</translation>
    </message>
    <message>
        <source>OS2/Struct/ulUnicodeRange1</source>
        <translation>Unicode Character Range (Bits 0 - 31).</translation>
    </message>
    <message>
        <source>OS2/Struct/ulUnicodeRange2</source>
        <translation>Unicode Character Range (Bits 32 - 63).</translation>
    </message>
    <message>
        <source>OS2/Struct/ulUnicodeRange3</source>
        <translation>Unicode Character Range (Bits 64 - 95).</translation>
    </message>
    <message>
        <source>OS2/Struct/ulUnicodeRange4</source>
        <translation>Unicode Character Range (Bits 96 - 127).</translation>
    </message>
    <message>
        <source>OS2/Struct/achVendID</source>
        <translation>Font vendor identification.</translation>
    </message>
    <message>
        <source>OS2/Struct/fsSelection</source>
        <translation>Font selection flags: italic, underscore, negative, outlined, strikeout, bold, regular, ...</translation>
    </message>
    <message>
        <source>OS2/Struct/usFirstCharIndex</source>
        <translation>The minimum Unicode index (character code) in this font.</translation>
    </message>
    <message>
        <source>OS2/Struct/usLastCharIndex</source>
        <translation>The maximum Unicode index (character code) in this font.</translation>
    </message>
    <message>
        <source>OS2/Struct/sTypoAscender</source>
        <translation>The typographic ascender for this font.</translation>
    </message>
    <message>
        <source>OS2/Struct/sTypoDescender</source>
        <translation>The typographic descender for this font.</translation>
    </message>
    <message>
        <source>OS2/Struct/sTypoLineGap</source>
        <translation>The typographic line gap for this font.</translation>
    </message>
    <message>
        <source>OS2/Struct/usWinAscent</source>
        <translation>The ascender metric for Windows.</translation>
    </message>
    <message>
        <source>OS2/Struct/usWinDescent</source>
        <translation>The descender metric for Windows.</translation>
    </message>
    <message>
        <source>OS2/Struct/ulCodePageRange1</source>
        <translation>Code Page Character Range (Bits 0 - 31).</translation>
    </message>
    <message>
        <source>OS2/Struct/ulCodePageRange2</source>
        <translation>Code Page Character Range (Bits 32 -63).</translation>
    </message>
    <message>
        <source>OS2/Struct/sxHeight</source>
        <translation>Distance between the baseline and the approximate height of non-ascending lowercase letters.</translation>
    </message>
    <message>
        <source>OS2/Struct/sCapHeight</source>
        <translation>Distance between the baseline and the approximate height of uppercase letters.</translation>
    </message>
    <message>
        <source>OS2/Struct/usDefaultChar</source>
        <translation>Character shown for characters not in the font (0 = glyph 0).</translation>
    </message>
    <message>
        <source>OS2/Struct/usBreakChar</source>
        <translation>Character used as the break character, usually space (0x0020).</translation>
    </message>
    <message>
        <source>OS2/Struct/usMaxContext</source>
        <translation>Maximum length of a target glyph context for any feature in this font.</translation>
    </message>
    <message>
        <source>PCLT/Struct</source>
        <translation>&apos;PCLT&apos; entries</translation>
    </message>
    <message>
        <source>PCLT/Struct/Version</source>
        <translation>Table version number, 0x00010000 for version 1.0.</translation>
    </message>
    <message>
        <source>PCLT/Struct/FontNumber</source>
        <translation>Font number: vendor code and vendor&apos;s font number.</translation>
    </message>
    <message>
        <source>PCLT/Struct/Pitch</source>
        <translation>Width of the space in FUnits.</translation>
    </message>
    <message>
        <source>PCLT/Struct/xHeight</source>
        <translation>Height of the optical line describing the height of the lowercase x in FUnits.</translation>
    </message>
    <message>
        <source>PCLT/Struct/Style</source>
        <translation>Posture, width and structure of the font.</translation>
    </message>
    <message>
        <source>PCLT/Struct/TypeFamily</source>
        <translation>Font vendor code and family code of the typeface.</translation>
    </message>
    <message>
        <source>PCLT/Struct/CapHeight</source>
        <translation>Height of the optical line describing the top of the uppercase H in FUnits.</translation>
    </message>
    <message>
        <source>PCLT/Struct/SymbolSet</source>
        <translation>Symbol set of the font: set number times 32 plus the letter&apos;s value minus 64.</translation>
    </message>
    <message>
        <source>PCLT/Struct/Typeface</source>
        <translation>Name of the font, 16 characters, padded with blanks.</translation>
    </message>
    <message>
        <source>PCLT/Struct/CharacterComplement1</source>
        <translation>Symbol collections provided (Bit 56 - 63 )</translation>
    </message>
    <message>
        <source>PCLT/Struct/CharacterComplement2</source>
        <translation>Symbol collections provided (Bit 48 - 55 )</translation>
    </message>
    <message>
        <source>PCLT/Struct/CharacterComplement3</source>
        <translation>Symbol collections provided (Bit 40 - 47 )</translation>
    </message>
    <message>
        <source>PCLT/Struct/CharacterComplement4</source>
        <translation>Symbol collections provided (Bit 32 - 39 )</translation>
    </message>
    <message>
        <source>PCLT/Struct/CharacterComplement5</source>
        <translation>Symbol collections provided (Bit 24 - 31 )</translation>
    </message>
    <message>
        <source>PCLT/Struct/CharacterComplement6</source>
        <translation>Symbol collections provided (Bit 16 - 23 )</translation>
    </message>
    <message>
        <source>PCLT/Struct/CharacterComplement7</source>
        <translation>Symbol collections provided (Bit 8 - 15 )</translation>
    </message>
    <message>
        <source>PCLT/Struct/CharacterComplement8</source>
        <translation>Symbol collections provided (Bit 0 - 7 )</translation>
    </message>
    <message>
        <source>PCLT/Struct/FileName</source>
        <translation>3 byte family, 1 byte treatment, 2 byte symbol set.</translation>
    </message>
    <message>
        <source>PCLT/Struct/StrokeWeight</source>
        <translation>Stroke weight, -7 (ultra thin) to 7 (ultra black); 0 = book text.</translation>
    </message>
    <message>
        <source>PCLT/Struct/WidthType</source>
        <translation>Width type, -5 (ultra compressed) to 5 (ultra expanded); 0 = normal.</translation>
    </message>
    <message>
        <source>PCLT/Struct/SerifStyle</source>
        <translation>Serif style: the kind of serif in the low bits, sans serif or serif in the top bits.</translation>
    </message>
    <message>
        <source>PCLT/Struct/Reserved</source>
        <translation>Reserved, set to 0.</translation>
    </message>
    <message>
        <source>post/Header</source>
        <translation>&apos;post&apos; header</translation>
    </message>
    <message>
        <source>post/Header/formatType</source>
        <translation>Format of the table: 0x00010000 for format 1.0, 0x00020000 for 2.0, 0x00030000 for 3.0.</translation>
    </message>
    <message>
        <source>post/Header/italicAngle</source>
        <translation>Italic angle in counter-clockwise degrees from the vertical.</translation>
    </message>
    <message>
        <source>post/Header/underlinePosition</source>
        <translation>Suggested distance of the top of the underline from the baseline.</translation>
    </message>
    <message>
        <source>post/Header/underlineThickness</source>
        <translation>Suggested values for the underline thickness.</translation>
    </message>
    <message>
        <source>post/Header/isFixedPitch</source>
        <translation>Set to 0 if the font is proportionally spaced.</translation>
    </message>
    <message>
        <source>post/Header/minMemType42</source>
        <translation>Minimum memory usage when an OpenType font is downloaded.</translation>
    </message>
    <message>
        <source>post/Header/maxMemType42</source>
        <translation>Maximum memory usage when an OpenType font is downloaded.</translation>
    </message>
    <message>
        <source>post/Header/minMemType1</source>
        <translation>Minimum memory usage when an OpenType font is downloaded as a Type 1 font.</translation>
    </message>
    <message>
        <source>post/Header/maxMemType1</source>
        <translation>Maximum memory usage when an OpenType font is downloaded as a Type 1 font.</translation>
    </message>
    <message>
        <source>post/List</source>
        <translation>&apos;post&apos; names</translation>
    </message>
    <message>
        <source>prep/Instructions</source>
        <translation>&apos;prep&apos; instructions</translation>
    </message>
    <message>
        <source>vhea/Struct</source>
        <translation>&apos;vhea&apos; entries</translation>
    </message>
    <message>
        <source>vhea/Struct/version</source>
        <translation>Version number of the vertical header table; 0x00010000 for version 1.0, 0x00011000 for 1.1.</translation>
    </message>
    <message>
        <source>vhea/Struct/ascender</source>
        <translation>Distance in FUnits from the centerline to the previous line&apos;s descent.</translation>
    </message>
    <message>
        <source>vhea/Struct/descender</source>
        <translation>Distance in FUnits from the centerline to the next line&apos;s ascent.</translation>
    </message>
    <message>
        <source>vhea/Struct/lineGap</source>
        <translation>Reserved; set to 0 (version 1.0) or line gap (version 1.1).</translation>
    </message>
    <message>
        <source>vhea/Struct/advanceHeightMax</source>
        <translation>The maximum advance height measurement in FUnits found in the font.</translation>
    </message>
    <message>
        <source>vhea/Struct/minTopSideBearing</source>
        <translation>The minimum top sidebearing measurement found in the font, in FUnits.</translation>
    </message>
    <message>
        <source>vhea/Struct/minBottomSideBearing</source>
        <translation>The minimum bottom sidebearing measurement found in the font, in FUnits.</translation>
    </message>
    <message>
        <source>vhea/Struct/yMaxExtent</source>
        <translation>minTopSideBearing+(yMax-yMin).</translation>
    </message>
    <message>
        <source>vhea/Struct/caretSlopeRise</source>
        <translation>Used to calculate the slope of the cursor (rise/run); 0 for horizontal.</translation>
    </message>
    <message>
        <source>vhea/Struct/caretSlopeRun</source>
        <translation>See the caret slope rise; 1 for horizontal.</translation>
    </message>
    <message>
        <source>vhea/Struct/caretOffset</source>
        <translation>Amount by which the highlight on a slanted glyph needs to be shifted.</translation>
    </message>
    <message>
        <source>vhea/Struct/reserved0</source>
        <translation>Set to 0.</translation>
    </message>
    <message>
        <source>vhea/Struct/reserved1</source>
        <translation>Set to 0.</translation>
    </message>
    <message>
        <source>vhea/Struct/reserved2</source>
        <translation>Set to 0.</translation>
    </message>
    <message>
        <source>vhea/Struct/reserved3</source>
        <translation>Set to 0.</translation>
    </message>
    <message>
        <source>vhea/Struct/metricDataFormat</source>
        <translation>Set to 0.</translation>
    </message>
    <message>
        <source>vhea/Struct/numberOfLongVerMetrics</source>
        <translation>Number of advance heights in the vertical metrics table.</translation>
    </message>
    <message>
        <source>vmtx/List</source>
        <translation>&apos;vmtx&apos; entries</translation>
    </message>
    <message>
        <source>VORG/vertOriginYMetrics</source>
        <translation>&apos;VORG&apos; entries</translation>
    </message>
    <message>
        <source>VORG/Header</source>
        <translation>&apos;VORG&apos; header</translation>
    </message>
    <message>
        <source>VORG/Header/majorVersion</source>
        <translation>Major version (starting at 1). Set to 1.</translation>
    </message>
    <message>
        <source>VORG/Header/minorVersion</source>
        <translation>Minor version (starting at 0). Set to 0.</translation>
    </message>
    <message>
        <source>VORG/Header/defaultVerticalOrigin</source>
        <translation>Vertical origin for glyphs with no entry in &apos;VORG&apos; table.</translation>
    </message>
    <message>
        <source>VORG/Header/numVertOriginYMetrics</source>
        <translation>Number of elements in the vertOriginYMetrics array.</translation>
    </message>
    <message>
        <source>hang</source>
        <translation>hanging baseline</translation>
    </message>
    <message>
        <source>icfb</source>
        <translation>ideographic character face bottom edge</translation>
    </message>
    <message>
        <source>icft</source>
        <translation>ideographic character face top edge</translation>
    </message>
    <message>
        <source>ideo</source>
        <translation>ideographic em-box bottom edge</translation>
    </message>
    <message>
        <source>idtp</source>
        <translation>ideographic em-box top edge</translation>
    </message>
    <message>
        <source>math</source>
        <translation>mathematical character center line</translation>
    </message>
    <message>
        <source>romn</source>
        <translation>simple alphabetic script baseline</translation>
    </message>
    <message>
        <source>Access All Alternates</source>
        <translation>Access All Alternates</translation>
    </message>
    <message>
        <source>Above-base Forms</source>
        <translation>Above-base Forms</translation>
    </message>
    <message>
        <source>Above-base Mark Positioning</source>
        <translation>Above-base Mark Positioning</translation>
    </message>
    <message>
        <source>Above-base Substitutions</source>
        <translation>Above-base Substitutions</translation>
    </message>
    <message>
        <source>Alternative Fractions</source>
        <translation>Alternative Fractions</translation>
    </message>
    <message>
        <source>Akhands</source>
        <translation>Akhands</translation>
    </message>
    <message>
        <source>Below-base Forms</source>
        <translation>Below-base Forms</translation>
    </message>
    <message>
        <source>Below-base Mark Positioning</source>
        <translation>Below-base Mark Positioning</translation>
    </message>
    <message>
        <source>Below-base Substitutions</source>
        <translation>Below-base Substitutions</translation>
    </message>
    <message>
        <source>Contextual Alternates</source>
        <translation>Contextual Alternates</translation>
    </message>
    <message>
        <source>Case-Sensitive Forms</source>
        <translation>Case-Sensitive Forms</translation>
    </message>
    <message>
        <source>Glyph Composition / Decomposition</source>
        <translation>Glyph Composition / Decomposition</translation>
    </message>
    <message>
        <source>Conjunct Form After Ro</source>
        <translation>Conjunct Form After Ro</translation>
    </message>
    <message>
        <source>Conjunct Forms</source>
        <translation>Conjunct Forms</translation>
    </message>
    <message>
        <source>Contextual Ligatures</source>
        <translation>Contextual Ligatures</translation>
    </message>
    <message>
        <source>Centered CJK Punctuation</source>
        <translation>Centered CJK Punctuation</translation>
    </message>
    <message>
        <source>Capital Spacing</source>
        <translation>Capital Spacing</translation>
    </message>
    <message>
        <source>Contextual Swash</source>
        <translation>Contextual Swash</translation>
    </message>
    <message>
        <source>Cursive Positioning</source>
        <translation>Cursive Positioning</translation>
    </message>
    <message>
        <source>Character Variants 1</source>
        <translation>Character Variants 1</translation>
    </message>
    <message>
        <source>Character Variants 2</source>
        <translation>Character Variants 2</translation>
    </message>
    <message>
        <source>Character Variants 3</source>
        <translation>Character Variants 3</translation>
    </message>
    <message>
        <source>Character Variants 4</source>
        <translation>Character Variants 4</translation>
    </message>
    <message>
        <source>Character Variants 5</source>
        <translation>Character Variants 5</translation>
    </message>
    <message>
        <source>Character Variants 6</source>
        <translation>Character Variants 6</translation>
    </message>
    <message>
        <source>Character Variants 7</source>
        <translation>Character Variants 7</translation>
    </message>
    <message>
        <source>Character Variants 8</source>
        <translation>Character Variants 8</translation>
    </message>
    <message>
        <source>Character Variants 9</source>
        <translation>Character Variants 9</translation>
    </message>
    <message>
        <source>Character Variants 10</source>
        <translation>Character Variants 10</translation>
    </message>
    <message>
        <source>Character Variants 11</source>
        <translation>Character Variants 11</translation>
    </message>
    <message>
        <source>Character Variants 12</source>
        <translation>Character Variants 12</translation>
    </message>
    <message>
        <source>Character Variants 13</source>
        <translation>Character Variants 13</translation>
    </message>
    <message>
        <source>Character Variants 14</source>
        <translation>Character Variants 14</translation>
    </message>
    <message>
        <source>Character Variants 15</source>
        <translation>Character Variants 15</translation>
    </message>
    <message>
        <source>Character Variants 16</source>
        <translation>Character Variants 16</translation>
    </message>
    <message>
        <source>Character Variants 17</source>
        <translation>Character Variants 17</translation>
    </message>
    <message>
        <source>Character Variants 18</source>
        <translation>Character Variants 18</translation>
    </message>
    <message>
        <source>Character Variants 19</source>
        <translation>Character Variants 19</translation>
    </message>
    <message>
        <source>Character Variants 20</source>
        <translation>Character Variants 20</translation>
    </message>
    <message>
        <source>Character Variants 21</source>
        <translation>Character Variants 21</translation>
    </message>
    <message>
        <source>Character Variants 22</source>
        <translation>Character Variants 22</translation>
    </message>
    <message>
        <source>Character Variants 23</source>
        <translation>Character Variants 23</translation>
    </message>
    <message>
        <source>Character Variants 24</source>
        <translation>Character Variants 24</translation>
    </message>
    <message>
        <source>Character Variants 25</source>
        <translation>Character Variants 25</translation>
    </message>
    <message>
        <source>Character Variants 26</source>
        <translation>Character Variants 26</translation>
    </message>
    <message>
        <source>Character Variants 27</source>
        <translation>Character Variants 27</translation>
    </message>
    <message>
        <source>Character Variants 28</source>
        <translation>Character Variants 28</translation>
    </message>
    <message>
        <source>Character Variants 29</source>
        <translation>Character Variants 29</translation>
    </message>
    <message>
        <source>Character Variants 30</source>
        <translation>Character Variants 30</translation>
    </message>
    <message>
        <source>Character Variants 31</source>
        <translation>Character Variants 31</translation>
    </message>
    <message>
        <source>Character Variants 32</source>
        <translation>Character Variants 32</translation>
    </message>
    <message>
        <source>Character Variants 33</source>
        <translation>Character Variants 33</translation>
    </message>
    <message>
        <source>Character Variants 34</source>
        <translation>Character Variants 34</translation>
    </message>
    <message>
        <source>Character Variants 35</source>
        <translation>Character Variants 35</translation>
    </message>
    <message>
        <source>Character Variants 36</source>
        <translation>Character Variants 36</translation>
    </message>
    <message>
        <source>Character Variants 37</source>
        <translation>Character Variants 37</translation>
    </message>
    <message>
        <source>Character Variants 38</source>
        <translation>Character Variants 38</translation>
    </message>
    <message>
        <source>Character Variants 39</source>
        <translation>Character Variants 39</translation>
    </message>
    <message>
        <source>Character Variants 40</source>
        <translation>Character Variants 40</translation>
    </message>
    <message>
        <source>Character Variants 41</source>
        <translation>Character Variants 41</translation>
    </message>
    <message>
        <source>Character Variants 42</source>
        <translation>Character Variants 42</translation>
    </message>
    <message>
        <source>Character Variants 43</source>
        <translation>Character Variants 43</translation>
    </message>
    <message>
        <source>Character Variants 44</source>
        <translation>Character Variants 44</translation>
    </message>
    <message>
        <source>Character Variants 45</source>
        <translation>Character Variants 45</translation>
    </message>
    <message>
        <source>Character Variants 46</source>
        <translation>Character Variants 46</translation>
    </message>
    <message>
        <source>Character Variants 47</source>
        <translation>Character Variants 47</translation>
    </message>
    <message>
        <source>Character Variants 48</source>
        <translation>Character Variants 48</translation>
    </message>
    <message>
        <source>Character Variants 49</source>
        <translation>Character Variants 49</translation>
    </message>
    <message>
        <source>Character Variants 50</source>
        <translation>Character Variants 50</translation>
    </message>
    <message>
        <source>Character Variants 51</source>
        <translation>Character Variants 51</translation>
    </message>
    <message>
        <source>Character Variants 52</source>
        <translation>Character Variants 52</translation>
    </message>
    <message>
        <source>Character Variants 53</source>
        <translation>Character Variants 53</translation>
    </message>
    <message>
        <source>Character Variants 54</source>
        <translation>Character Variants 54</translation>
    </message>
    <message>
        <source>Character Variants 55</source>
        <translation>Character Variants 55</translation>
    </message>
    <message>
        <source>Character Variants 56</source>
        <translation>Character Variants 56</translation>
    </message>
    <message>
        <source>Character Variants 57</source>
        <translation>Character Variants 57</translation>
    </message>
    <message>
        <source>Character Variants 58</source>
        <translation>Character Variants 58</translation>
    </message>
    <message>
        <source>Character Variants 59</source>
        <translation>Character Variants 59</translation>
    </message>
    <message>
        <source>Character Variants 60</source>
        <translation>Character Variants 60</translation>
    </message>
    <message>
        <source>Character Variants 61</source>
        <translation>Character Variants 61</translation>
    </message>
    <message>
        <source>Character Variants 62</source>
        <translation>Character Variants 62</translation>
    </message>
    <message>
        <source>Character Variants 63</source>
        <translation>Character Variants 63</translation>
    </message>
    <message>
        <source>Character Variants 64</source>
        <translation>Character Variants 64</translation>
    </message>
    <message>
        <source>Character Variants 65</source>
        <translation>Character Variants 65</translation>
    </message>
    <message>
        <source>Character Variants 66</source>
        <translation>Character Variants 66</translation>
    </message>
    <message>
        <source>Character Variants 67</source>
        <translation>Character Variants 67</translation>
    </message>
    <message>
        <source>Character Variants 68</source>
        <translation>Character Variants 68</translation>
    </message>
    <message>
        <source>Character Variants 69</source>
        <translation>Character Variants 69</translation>
    </message>
    <message>
        <source>Character Variants 70</source>
        <translation>Character Variants 70</translation>
    </message>
    <message>
        <source>Character Variants 71</source>
        <translation>Character Variants 71</translation>
    </message>
    <message>
        <source>Character Variants 72</source>
        <translation>Character Variants 72</translation>
    </message>
    <message>
        <source>Character Variants 73</source>
        <translation>Character Variants 73</translation>
    </message>
    <message>
        <source>Character Variants 74</source>
        <translation>Character Variants 74</translation>
    </message>
    <message>
        <source>Character Variants 75</source>
        <translation>Character Variants 75</translation>
    </message>
    <message>
        <source>Character Variants 76</source>
        <translation>Character Variants 76</translation>
    </message>
    <message>
        <source>Character Variants 77</source>
        <translation>Character Variants 77</translation>
    </message>
    <message>
        <source>Character Variants 78</source>
        <translation>Character Variants 78</translation>
    </message>
    <message>
        <source>Character Variants 79</source>
        <translation>Character Variants 79</translation>
    </message>
    <message>
        <source>Character Variants 80</source>
        <translation>Character Variants 80</translation>
    </message>
    <message>
        <source>Character Variants 81</source>
        <translation>Character Variants 81</translation>
    </message>
    <message>
        <source>Character Variants 82</source>
        <translation>Character Variants 82</translation>
    </message>
    <message>
        <source>Character Variants 83</source>
        <translation>Character Variants 83</translation>
    </message>
    <message>
        <source>Character Variants 84</source>
        <translation>Character Variants 84</translation>
    </message>
    <message>
        <source>Character Variants 85</source>
        <translation>Character Variants 85</translation>
    </message>
    <message>
        <source>Character Variants 86</source>
        <translation>Character Variants 86</translation>
    </message>
    <message>
        <source>Character Variants 87</source>
        <translation>Character Variants 87</translation>
    </message>
    <message>
        <source>Character Variants 88</source>
        <translation>Character Variants 88</translation>
    </message>
    <message>
        <source>Character Variants 89</source>
        <translation>Character Variants 89</translation>
    </message>
    <message>
        <source>Character Variants 90</source>
        <translation>Character Variants 90</translation>
    </message>
    <message>
        <source>Character Variants 91</source>
        <translation>Character Variants 91</translation>
    </message>
    <message>
        <source>Character Variants 92</source>
        <translation>Character Variants 92</translation>
    </message>
    <message>
        <source>Character Variants 93</source>
        <translation>Character Variants 93</translation>
    </message>
    <message>
        <source>Character Variants 94</source>
        <translation>Character Variants 94</translation>
    </message>
    <message>
        <source>Character Variants 95</source>
        <translation>Character Variants 95</translation>
    </message>
    <message>
        <source>Character Variants 96</source>
        <translation>Character Variants 96</translation>
    </message>
    <message>
        <source>Character Variants 97</source>
        <translation>Character Variants 97</translation>
    </message>
    <message>
        <source>Character Variants 98</source>
        <translation>Character Variants 98</translation>
    </message>
    <message>
        <source>Character Variants 99</source>
        <translation>Character Variants 99</translation>
    </message>
    <message>
        <source>Petite Capitals From Capitals</source>
        <translation>Petite Capitals From Capitals</translation>
    </message>
    <message>
        <source>Small Capitals From Capitals</source>
        <translation>Small Capitals From Capitals</translation>
    </message>
    <message>
        <source>Distances</source>
        <translation>Distances</translation>
    </message>
    <message>
        <source>Discretionary Ligatures</source>
        <translation>Discretionary Ligatures</translation>
    </message>
    <message>
        <source>Denominators</source>
        <translation>Denominators</translation>
    </message>
    <message>
        <source>Expert Forms</source>
        <translation>Expert Forms</translation>
    </message>
    <message>
        <source>Final Glyph on Line Alternates</source>
        <translation>Final Glyph on Line Alternates</translation>
    </message>
    <message>
        <source>Terminal Forms #2</source>
        <translation>Terminal Forms #2</translation>
    </message>
    <message>
        <source>Terminal Forms #3</source>
        <translation>Terminal Forms #3</translation>
    </message>
    <message>
        <source>Terminal Forms</source>
        <translation>Terminal Forms</translation>
    </message>
    <message>
        <source>Fractions</source>
        <translation>Fractions</translation>
    </message>
    <message>
        <source>Full Widths</source>
        <translation>Full Widths</translation>
    </message>
    <message>
        <source>Half Forms</source>
        <translation>Half Forms</translation>
    </message>
    <message>
        <source>Halant Forms</source>
        <translation>Halant Forms</translation>
    </message>
    <message>
        <source>Alternate Half Widths</source>
        <translation>Alternate Half Widths</translation>
    </message>
    <message>
        <source>Historical Forms</source>
        <translation>Historical Forms</translation>
    </message>
    <message>
        <source>Horizontal Kana Alternates</source>
        <translation>Horizontal Kana Alternates</translation>
    </message>
    <message>
        <source>Historical Ligatures</source>
        <translation>Historical Ligatures</translation>
    </message>
    <message>
        <source>Hangul</source>
        <translation>Hangul</translation>
    </message>
    <message>
        <source>Hojo Kanji Forms (JIS X 0212-1990 Kanji Forms)</source>
        <translation>Hojo Kanji Forms (JIS X 0212-1990 Kanji Forms)</translation>
    </message>
    <message>
        <source>Half Widths</source>
        <translation>Half Widths</translation>
    </message>
    <message>
        <source>Initial Forms</source>
        <translation>Initial Forms</translation>
    </message>
    <message>
        <source>Isolated Forms</source>
        <translation>Isolated Forms</translation>
    </message>
    <message>
        <source>Italics</source>
        <translation>Italics</translation>
    </message>
    <message>
        <source>Justification Alternates</source>
        <translation>Justification Alternates</translation>
    </message>
    <message>
        <source>JIS78 Forms</source>
        <translation>JIS78 Forms</translation>
    </message>
    <message>
        <source>JIS83 Forms</source>
        <translation>JIS83 Forms</translation>
    </message>
    <message>
        <source>JIS90 Forms</source>
        <translation>JIS90 Forms</translation>
    </message>
    <message>
        <source>JIS2004 Forms</source>
        <translation>JIS2004 Forms</translation>
    </message>
    <message>
        <source>Kerning</source>
        <translation>Kerning</translation>
    </message>
    <message>
        <source>Left Bounds</source>
        <translation>Left Bounds</translation>
    </message>
    <message>
        <source>Standard Ligatures</source>
        <translation>Standard Ligatures</translation>
    </message>
    <message>
        <source>Leading Jamo Forms</source>
        <translation>Leading Jamo Forms</translation>
    </message>
    <message>
        <source>Lining Figures</source>
        <translation>Lining Figures</translation>
    </message>
    <message>
        <source>Localized Forms</source>
        <translation>Localized Forms</translation>
    </message>
    <message>
        <source>Left-to-right alternates</source>
        <translation>Left-to-right alternates</translation>
    </message>
    <message>
        <source>Left-to-right mirrored forms</source>
        <translation>Left-to-right mirrored forms</translation>
    </message>
    <message>
        <source>Mark Positioning</source>
        <translation>Mark Positioning</translation>
    </message>
    <message>
        <source>Medial Forms #2</source>
        <translation>Medial Forms #2</translation>
    </message>
    <message>
        <source>Medial Forms</source>
        <translation>Medial Forms</translation>
    </message>
    <message>
        <source>Mathematical Greek</source>
        <translation>Mathematical Greek</translation>
    </message>
    <message>
        <source>Mark to Mark Positioning</source>
        <translation>Mark to Mark Positioning</translation>
    </message>
    <message>
        <source>Mark Positioning via Substitution</source>
        <translation>Mark Positioning via Substitution</translation>
    </message>
    <message>
        <source>Alternate Annotation Forms</source>
        <translation>Alternate Annotation Forms</translation>
    </message>
    <message>
        <source>NLC Kanji Forms</source>
        <translation>NLC Kanji Forms</translation>
    </message>
    <message>
        <source>Nukta Forms</source>
        <translation>Nukta Forms</translation>
    </message>
    <message>
        <source>Numerators</source>
        <translation>Numerators</translation>
    </message>
    <message>
        <source>Oldstyle Figures</source>
        <translation>Oldstyle Figures</translation>
    </message>
    <message>
        <source>Optical Bounds</source>
        <translation>Optical Bounds</translation>
    </message>
    <message>
        <source>Ordinals</source>
        <translation>Ordinals</translation>
    </message>
    <message>
        <source>Ornaments</source>
        <translation>Ornaments</translation>
    </message>
    <message>
        <source>Proportional Alternate Widths</source>
        <translation>Proportional Alternate Widths</translation>
    </message>
    <message>
        <source>Petite Capitals</source>
        <translation>Petite Capitals</translation>
    </message>
    <message>
        <source>Proportional Kana</source>
        <translation>Proportional Kana</translation>
    </message>
    <message>
        <source>Proportional Figures</source>
        <translation>Proportional Figures</translation>
    </message>
    <message>
        <source>Pre-Base Forms</source>
        <translation>Pre-Base Forms</translation>
    </message>
    <message>
        <source>Pre-base Substitutions</source>
        <translation>Pre-base Substitutions</translation>
    </message>
    <message>
        <source>Post-base Forms</source>
        <translation>Post-base Forms</translation>
    </message>
    <message>
        <source>Post-base Substitutions</source>
        <translation>Post-base Substitutions</translation>
    </message>
    <message>
        <source>Proportional Widths</source>
        <translation>Proportional Widths</translation>
    </message>
    <message>
        <source>Quarter Widths</source>
        <translation>Quarter Widths</translation>
    </message>
    <message>
        <source>Randomize</source>
        <translation>Randomize</translation>
    </message>
    <message>
        <source>Rakar Forms</source>
        <translation>Rakar Forms</translation>
    </message>
    <message>
        <source>Required Ligatures</source>
        <translation>Required Ligatures</translation>
    </message>
    <message>
        <source>Reph Forms</source>
        <translation>Reph Forms</translation>
    </message>
    <message>
        <source>Right Bounds</source>
        <translation>Right Bounds</translation>
    </message>
    <message>
        <source>Right-to-left alternates</source>
        <translation>Right-to-left alternates</translation>
    </message>
    <message>
        <source>Right-to-left mirrored forms</source>
        <translation>Right-to-left mirrored forms</translation>
    </message>
    <message>
        <source>Ruby Notation Forms</source>
        <translation>Ruby Notation Forms</translation>
    </message>
    <message>
        <source>Stylistic Alternates</source>
        <translation>Stylistic Alternates</translation>
    </message>
    <message>
        <source>Scientific Inferiors</source>
        <translation>Scientific Inferiors</translation>
    </message>
    <message>
        <source>Optical size</source>
        <translation>Optical size</translation>
    </message>
    <message>
        <source>Small Capitals</source>
        <translation>Small Capitals</translation>
    </message>
    <message>
        <source>Simplified Forms</source>
        <translation>Simplified Forms</translation>
    </message>
    <message>
        <source>Stylistic Set 1</source>
        <translation>Stylistic Set 1</translation>
    </message>
    <message>
        <source>Stylistic Set 2</source>
        <translation>Stylistic Set 2</translation>
    </message>
    <message>
        <source>Stylistic Set 3</source>
        <translation>Stylistic Set 3</translation>
    </message>
    <message>
        <source>Stylistic Set 4</source>
        <translation>Stylistic Set 4</translation>
    </message>
    <message>
        <source>Stylistic Set 5</source>
        <translation>Stylistic Set 5</translation>
    </message>
    <message>
        <source>Stylistic Set 6</source>
        <translation>Stylistic Set 6</translation>
    </message>
    <message>
        <source>Stylistic Set 7</source>
        <translation>Stylistic Set 7</translation>
    </message>
    <message>
        <source>Stylistic Set 8</source>
        <translation>Stylistic Set 8</translation>
    </message>
    <message>
        <source>Stylistic Set 9</source>
        <translation>Stylistic Set 9</translation>
    </message>
    <message>
        <source>Stylistic Set 10</source>
        <translation>Stylistic Set 10</translation>
    </message>
    <message>
        <source>Stylistic Set 11</source>
        <translation>Stylistic Set 11</translation>
    </message>
    <message>
        <source>Stylistic Set 12</source>
        <translation>Stylistic Set 12</translation>
    </message>
    <message>
        <source>Stylistic Set 13</source>
        <translation>Stylistic Set 13</translation>
    </message>
    <message>
        <source>Stylistic Set 14</source>
        <translation>Stylistic Set 14</translation>
    </message>
    <message>
        <source>Stylistic Set 15</source>
        <translation>Stylistic Set 15</translation>
    </message>
    <message>
        <source>Stylistic Set 16</source>
        <translation>Stylistic Set 16</translation>
    </message>
    <message>
        <source>Stylistic Set 17</source>
        <translation>Stylistic Set 17</translation>
    </message>
    <message>
        <source>Stylistic Set 18</source>
        <translation>Stylistic Set 18</translation>
    </message>
    <message>
        <source>Stylistic Set 19</source>
        <translation>Stylistic Set 19</translation>
    </message>
    <message>
        <source>Stylistic Set 20</source>
        <translation>Stylistic Set 20</translation>
    </message>
    <message>
        <source>Subscript</source>
        <translation>Subscript</translation>
    </message>
    <message>
        <source>Superscript</source>
        <translation>Superscript</translation>
    </message>
    <message>
        <source>Swash</source>
        <translation>Swash</translation>
    </message>
    <message>
        <source>Titling</source>
        <translation>Titling</translation>
    </message>
    <message>
        <source>Trailing Jamo Forms</source>
        <translation>Trailing Jamo Forms</translation>
    </message>
    <message>
        <source>Traditional Name Forms</source>
        <translation>Traditional Name Forms</translation>
    </message>
    <message>
        <source>Tabular Figures</source>
        <translation>Tabular Figures</translation>
    </message>
    <message>
        <source>Traditional Forms</source>
        <translation>Traditional Forms</translation>
    </message>
    <message>
        <source>Third Widths</source>
        <translation>Third Widths</translation>
    </message>
    <message>
        <source>Unicase</source>
        <translation>Unicase</translation>
    </message>
    <message>
        <source>Alternate Vertical Metrics</source>
        <translation>Alternate Vertical Metrics</translation>
    </message>
    <message>
        <source>Vattu Variants</source>
        <translation>Vattu Variants</translation>
    </message>
    <message>
        <source>Vertical Writing</source>
        <translation>Vertical Writing</translation>
    </message>
    <message>
        <source>Alternate Vertical Half Metrics</source>
        <translation>Alternate Vertical Half Metrics</translation>
    </message>
    <message>
        <source>Vowel Jamo Forms</source>
        <translation>Vowel Jamo Forms</translation>
    </message>
    <message>
        <source>Vertical Kana Alternates</source>
        <translation>Vertical Kana Alternates</translation>
    </message>
    <message>
        <source>Vertical Kerning</source>
        <translation>Vertical Kerning</translation>
    </message>
    <message>
        <source>Proportional Alternate Vertical Metrics</source>
        <translation>Proportional Alternate Vertical Metrics</translation>
    </message>
    <message>
        <source>Vertical Alternates and Rotation</source>
        <translation>Vertical Alternates and Rotation</translation>
    </message>
    <message>
        <source>Slashed Zero</source>
        <translation>Slashed Zero</translation>
    </message>
    <message>
        <source>single adjustment</source>
        <translation>single adjustment</translation>
    </message>
    <message>
        <source>pair adjustment</source>
        <translation>pair adjustment</translation>
    </message>
    <message>
        <source>cursive attachment</source>
        <translation>cursive attachment</translation>
    </message>
    <message>
        <source>mark to base attachment</source>
        <translation>mark to base attachment</translation>
    </message>
    <message>
        <source>mark to ligature attachment</source>
        <translation>mark to ligature attachment</translation>
    </message>
    <message>
        <source>mark to mark attachment</source>
        <translation>mark to mark attachment</translation>
    </message>
    <message>
        <source>contextual adjustment</source>
        <translation>contextual adjustment</translation>
    </message>
    <message>
        <source>chaining contextual adjustment</source>
        <translation>chaining contextual adjustment</translation>
    </message>
    <message>
        <source>extension lookup for 32 bit offset subtables</source>
        <translation>extension lookup for 32 bit offset subtables</translation>
    </message>
    <message>
        <source>single adjustment, all glyphs the same</source>
        <translation>single adjustment, all glyphs the same</translation>
    </message>
    <message>
        <source>single adjustment, all glyphs individually</source>
        <translation>single adjustment, all glyphs individually</translation>
    </message>
    <message>
        <source>pair adjustment, glyph index based</source>
        <translation>pair adjustment, glyph index based</translation>
    </message>
    <message>
        <source>pair adjustment, glyph class based</source>
        <translation>pair adjustment, glyph class based</translation>
    </message>
    <message>
        <source>cursive attachment by exit/entry points</source>
        <translation>cursive attachment by exit/entry points</translation>
    </message>
    <message>
        <source>contextual adjustment, glyph index based</source>
        <translation>contextual adjustment, glyph index based</translation>
    </message>
    <message>
        <source>contextual adjustment, glyph class based</source>
        <translation>contextual adjustment, glyph class based</translation>
    </message>
    <message>
        <source>contextual adjustment, glyph coverage based</source>
        <translation>contextual adjustment, glyph coverage based</translation>
    </message>
    <message>
        <source>chaining contextual adjustment, glyph index based</source>
        <translation>chaining contextual adjustment, glyph index based</translation>
    </message>
    <message>
        <source>chaining contextual adjustment, glyph class based</source>
        <translation>chaining contextual adjustment, glyph class based</translation>
    </message>
    <message>
        <source>chaining contextual adjustment, glyph coverage based</source>
        <translation>chaining contextual adjustment, glyph coverage based</translation>
    </message>
    <message>
        <source>single substitution</source>
        <translation>single substitution</translation>
    </message>
    <message>
        <source>multiple substitution</source>
        <translation>multiple substitution</translation>
    </message>
    <message>
        <source>alternate substitution</source>
        <translation>alternate substitution</translation>
    </message>
    <message>
        <source>ligature substitution</source>
        <translation>ligature substitution</translation>
    </message>
    <message>
        <source>contextual substitution</source>
        <translation>contextual substitution</translation>
    </message>
    <message>
        <source>chaining contextual substitution</source>
        <translation>chaining contextual substitution</translation>
    </message>
    <message>
        <source>reverse chaining contextual single substitution</source>
        <translation>reverse chaining contextual single substitution</translation>
    </message>
    <message>
        <source>single substitution by delta glyph index</source>
        <translation>single substitution by delta glyph index</translation>
    </message>
    <message>
        <source>single substitution by specified glyph index</source>
        <translation>single substitution by specified glyph index</translation>
    </message>
    <message>
        <source>contextual substitution, glyph index based</source>
        <translation>contextual substitution, glyph index based</translation>
    </message>
    <message>
        <source>contextual substitution, glyph class based</source>
        <translation>contextual substitution, glyph class based</translation>
    </message>
    <message>
        <source>contextual substitution, glyph coverage based</source>
        <translation>contextual substitution, glyph coverage based</translation>
    </message>
    <message>
        <source>chaining contextual substitution, glyph index based</source>
        <translation>chaining contextual substitution, glyph index based</translation>
    </message>
    <message>
        <source>chaining contextual substitution, glyph class based</source>
        <translation>chaining contextual substitution, glyph class based</translation>
    </message>
    <message>
        <source>chaining contextual substitution, glyph coverage based</source>
        <translation>chaining contextual substitution, glyph coverage based</translation>
    </message>
    <message>
        <source>reversed chaining contextual substitution</source>
        <translation>reversed chaining contextual substitution</translation>
    </message>
    <message>
        <source>FFTM</source>
        <translation>FontForge timestamp table (not part of OpenType): creation and modification times.</translation>
    </message>
    <message>
        <source>MATH</source>
        <translation>Mathematical typesetting table.</translation>
    </message>
    <message>
        <source>BASE/HorizAxis/BaseValues/BaseCoordFormat</source>
        <translation>Format of the base coordinate: 1 design units, 2 design units and a contour point, 3 design units and a device table.</translation>
    </message>
    <message>
        <source>BASE/HorizAxis/BaseValues/BaseCoordPoint</source>
        <translation>Index of the contour point of the reference glyph (format 2).</translation>
    </message>
    <message>
        <source>BASE/HorizAxis/BaseValues/BaselineTag</source>
        <translation>Baseline tag that this coordinate belongs to.</translation>
    </message>
    <message>
        <source>BASE/HorizAxis/BaseValues/Coordinate</source>
        <translation>Baseline coordinate value in design units.</translation>
    </message>
    <message>
        <source>BASE/HorizAxis/BaseValues/ReferenceGlyph</source>
        <translation>GID of the reference glyph (format 2).</translation>
    </message>
    <message>
        <source>BASE/HorizAxis/MinMax/BaseLangSysTag</source>
        <translation>Language system tag of this extent record.</translation>
    </message>
    <message>
        <source>BASE/HorizAxis/MinMax/FeatureTableTag</source>
        <translation>Feature tag of this feature extent record.</translation>
    </message>
    <message>
        <source>BASE/HorizAxis/MinMax/MaxCoord</source>
        <translation>The maximum extent coordinate in design units.</translation>
    </message>
    <message>
        <source>BASE/HorizAxis/MinMax/MaxFormat</source>
        <translation>Format of the maximum extent coordinate (1, 2 or 3).</translation>
    </message>
    <message>
        <source>BASE/HorizAxis/MinMax/MaxGlyph</source>
        <translation>GID of the reference glyph of the maximum extent (format 2).</translation>
    </message>
    <message>
        <source>BASE/HorizAxis/MinMax/MaxPoint</source>
        <translation>Contour point index of the reference glyph of the maximum extent (format 2).</translation>
    </message>
    <message>
        <source>BASE/HorizAxis/MinMax/MinCoord</source>
        <translation>The minimum extent coordinate in design units.</translation>
    </message>
    <message>
        <source>BASE/HorizAxis/MinMax/MinFormat</source>
        <translation>Format of the minimum extent coordinate (1, 2 or 3).</translation>
    </message>
    <message>
        <source>BASE/HorizAxis/MinMax/MinGlyph</source>
        <translation>GID of the reference glyph of the minimum extent (format 2).</translation>
    </message>
    <message>
        <source>BASE/HorizAxis/MinMax/MinPoint</source>
        <translation>Contour point index of the reference glyph of the minimum extent (format 2).</translation>
    </message>
    <message>
        <source>BASE/HorizAxis/BaseScriptTag</source>
        <translation>Script tag of this horizontal base script record.</translation>
    </message>
    <message>
        <source>BASE/HorizAxis/DefaultBaselineTag</source>
        <translation>Tag of the script&apos;s default baseline.</translation>
    </message>
    <message>
        <source>BASE/VertAxis/BaseScriptTag</source>
        <translation>Script tag of this vertical base script record.</translation>
    </message>
    <message>
        <source>BASE/VertAxis/BaseValues</source>
        <translation>Baseline values of the script on the vertical axis.</translation>
    </message>
    <message>
        <source>BASE/VertAxis/BaseValues/BaseCoordFormat</source>
        <translation>Format of the base coordinate: 1 design units, 2 design units and a contour point, 3 design units and a device table.</translation>
    </message>
    <message>
        <source>BASE/VertAxis/BaseValues/BaseCoordPoint</source>
        <translation>Index of the contour point of the reference glyph (format 2).</translation>
    </message>
    <message>
        <source>BASE/VertAxis/BaseValues/BaselineTag</source>
        <translation>Baseline tag that this coordinate belongs to.</translation>
    </message>
    <message>
        <source>BASE/VertAxis/BaseValues/Coordinate</source>
        <translation>Baseline coordinate value in design units.</translation>
    </message>
    <message>
        <source>BASE/VertAxis/BaseValues/ReferenceGlyph</source>
        <translation>GID of the reference glyph (format 2).</translation>
    </message>
    <message>
        <source>BASE/VertAxis/DefaultBaselineTag</source>
        <translation>Tag of the script&apos;s default baseline.</translation>
    </message>
    <message>
        <source>BASE/VertAxis/MinMax</source>
        <translation>Minimum and maximum extents of the script on the vertical axis, by default and per language system or feature.</translation>
    </message>
    <message>
        <source>BASE/VertAxis/MinMax/BaseLangSysTag</source>
        <translation>Language system tag of this extent record.</translation>
    </message>
    <message>
        <source>BASE/VertAxis/MinMax/FeatureTableTag</source>
        <translation>Feature tag of this feature extent record.</translation>
    </message>
    <message>
        <source>BASE/VertAxis/MinMax/MaxCoord</source>
        <translation>The maximum extent coordinate in design units.</translation>
    </message>
    <message>
        <source>BASE/VertAxis/MinMax/MaxFormat</source>
        <translation>Format of the maximum extent coordinate (1, 2 or 3).</translation>
    </message>
    <message>
        <source>BASE/VertAxis/MinMax/MaxGlyph</source>
        <translation>GID of the reference glyph of the maximum extent (format 2).</translation>
    </message>
    <message>
        <source>BASE/VertAxis/MinMax/MaxPoint</source>
        <translation>Contour point index of the reference glyph of the maximum extent (format 2).</translation>
    </message>
    <message>
        <source>BASE/VertAxis/MinMax/MinCoord</source>
        <translation>The minimum extent coordinate in design units.</translation>
    </message>
    <message>
        <source>BASE/VertAxis/MinMax/MinFormat</source>
        <translation>Format of the minimum extent coordinate (1, 2 or 3).</translation>
    </message>
    <message>
        <source>BASE/VertAxis/MinMax/MinGlyph</source>
        <translation>GID of the reference glyph of the minimum extent (format 2).</translation>
    </message>
    <message>
        <source>BASE/VertAxis/MinMax/MinPoint</source>
        <translation>Contour point index of the reference glyph of the minimum extent (format 2).</translation>
    </message>
    <message>
        <source>CFF /GlyphInfo/bottom</source>
        <translation>Lowest y of the glyph&apos;s outline (its curves&apos; bounds).</translation>
    </message>
    <message>
        <source>CFF /GlyphInfo/hAdv</source>
        <translation>Advance width of the glyph.</translation>
    </message>
    <message>
        <source>CFF /GlyphInfo/iFD</source>
        <translation>Index of the font dict (FDArray) that the glyph uses.</translation>
    </message>
    <message>
        <source>CFF /GlyphInfo/id</source>
        <translation>Glyph name, or CID in a CID-keyed font.</translation>
    </message>
    <message>
        <source>CFF /GlyphInfo/left</source>
        <translation>Leftmost x of the glyph&apos;s outline (its curves&apos; bounds).</translation>
    </message>
    <message>
        <source>CFF /GlyphInfo/right</source>
        <translation>Rightmost x of the glyph&apos;s outline (its curves&apos; bounds).</translation>
    </message>
    <message>
        <source>CFF /GlyphInfo/top</source>
        <translation>Highest y of the glyph&apos;s outline (its curves&apos; bounds).</translation>
    </message>
    <message>
        <source>CFF /FontInfo/XUID/Value</source>
        <translation>One number of the extended unique ID.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/FDArray/Private/BlueValues/Value</source>
        <translation>One edge or width of the alignment zone (bottom or top) of the blue values, in design units.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/FDArray/Private/OtherBlues/Value</source>
        <translation>One edge or width of the descender alignment zone, in design units.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/FDArray/Private/FamilyBlues/Value</source>
        <translation>One edge or width of the family-wide alignment zone, in design units.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/FDArray/Private/FamilyOtherBlues/Value</source>
        <translation>One edge or width of the family-wide descender zone, in design units.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/FDArray/Private/StemSnapH/Value</source>
        <translation>One edge or width of the common horizontal stem width, in design units.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/FDArray/Private/StemSnapV/Value</source>
        <translation>One edge or width of the common vertical stem width, in design units.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/FDArray/FontMatrix</source>
        <translation>Font matrix of this font dict: maps glyph space to text space.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/FDArray/FontMatrix/Value</source>
        <translation>One of the six values of the font matrix.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/FDArray/FontName</source>
        <translation>PostScript name of this font dict.</translation>
    </message>
    <message>
        <source>CFF /FontInfo/FDArray/PaintType</source>
        <translation>Paint type of this font dict: 0 filled, 2 stroked.</translation>
    </message>
    <message>
        <source>cmap/List/GlyphMapping/Code</source>
        <translation>Character code of the mapping.</translation>
    </message>
    <message>
        <source>cmap/List/GlyphMapping/GID</source>
        <translation>GID that the character code maps to.</translation>
    </message>
    <message>
        <source>cmap/List/encodingID</source>
        <translation>Platform-specific encoding ID of the subtable.</translation>
    </message>
    <message>
        <source>cmap/List/format</source>
        <translation>Format of the subtable.</translation>
    </message>
    <message>
        <source>cmap/List/languageID</source>
        <translation>Language of the subtable (Macintosh platform only, else 0).</translation>
    </message>
    <message>
        <source>cmap/List/length</source>
        <translation>Length of the subtable in bytes.</translation>
    </message>
    <message>
        <source>cmap/List/platformID</source>
        <translation>Platform ID of the subtable.</translation>
    </message>
    <message>
        <source>cvt /List/Value</source>
        <translation>Control value in design units, addressed by its index from instructions.</translation>
    </message>
    <message>
        <source>fpgm/Instructions/opcode</source>
        <translation>One instruction of the font program with its arguments.</translation>
    </message>
    <message>
        <source>GDEF/AttachList/AttachPoint/PointIndex</source>
        <translation>Contour point index of an attachment point.</translation>
    </message>
    <message>
        <source>GDEF/AttachList/GID</source>
        <translation>GID of the glyph that has attachment points.</translation>
    </message>
    <message>
        <source>GDEF/GlyphClassDef/ClassValue</source>
        <translation>Glyph class: 1 base, 2 ligature, 3 mark, 4 component.</translation>
    </message>
    <message>
        <source>GDEF/GlyphClassDef/GID</source>
        <translation>GID of the glyph assigned to the class.</translation>
    </message>
    <message>
        <source>GDEF/LigCaretList/LigGlyph/DeviceTable/DeltaValue</source>
        <translation>Adjustment of the caret position in pixels at one size.</translation>
    </message>
    <message>
        <source>GDEF/LigCaretList/LigGlyph/DeviceTable/Size</source>
        <translation>Size in pixels per em that the adjustment applies to.</translation>
    </message>
    <message>
        <source>GDEF/LigCaretList/LigGlyph/CaretCoordinate</source>
        <translation>Caret position in design units (formats 1 and 3).</translation>
    </message>
    <message>
        <source>GDEF/LigCaretList/LigGlyph/CaretValueFormat</source>
        <translation>Format of the caret value: 1 coordinate, 2 contour point, 3 coordinate and device table.</translation>
    </message>
    <message>
        <source>GDEF/LigCaretList/LigGlyph/CaretValuePoint</source>
        <translation>Contour point index of the caret position (format 2).</translation>
    </message>
    <message>
        <source>GDEF/LigCaretList/GID</source>
        <translation>GID of the ligature glyph that has caret positions.</translation>
    </message>
    <message>
        <source>GDEF/MarkAttachClassDef/ClassValue</source>
        <translation>Mark attachment class of the glyph.</translation>
    </message>
    <message>
        <source>GDEF/MarkAttachClassDef/GID</source>
        <translation>GID of the mark glyph assigned to the class.</translation>
    </message>
    <message>
        <source>GDEF/MarkGlyphSetsDef/MarkGlyphSet/GID</source>
        <translation>GID of a mark glyph in this mark glyph set.</translation>
    </message>
    <message>
        <source>glyf/List/glyphData/Contours/first</source>
        <translation>Index of the contour&apos;s first point.</translation>
    </message>
    <message>
        <source>glyf/List/glyphData/Contours/last</source>
        <translation>Index of the contour&apos;s last point.</translation>
    </message>
    <message>
        <source>glyf/List/glyphData/Points/flags</source>
        <translation>Point flags: on curve (bit 0) and how the coordinates are stored.</translation>
    </message>
    <message>
        <source>glyf/List/glyphData/Points/xoff</source>
        <translation>X coordinate of the point in design units.</translation>
    </message>
    <message>
        <source>glyf/List/glyphData/Points/yoff</source>
        <translation>Y coordinate of the point in design units.</translation>
    </message>
    <message>
        <source>glyf/List/glyphData/Instructions/opcode</source>
        <translation>One instruction of the glyph program with its arguments.</translation>
    </message>
    <message>
        <source>GPOS/ScriptList/DefaultLangSys/FeatureIndex/Index</source>
        <translation>Index of a feature of the default language system in the feature list.</translation>
    </message>
    <message>
        <source>GPOS/ScriptList/LangSysList/FeatureIndex/Index</source>
        <translation>Index of a feature of the language system in the feature list.</translation>
    </message>
    <message>
        <source>GPOS/ScriptList/LangSysList/FeatureCount</source>
        <translation>Number of features of the language system.</translation>
    </message>
    <message>
        <source>GPOS/ScriptList/LangSysList/LangSysTag</source>
        <translation>Language system tag.</translation>
    </message>
    <message>
        <source>GPOS/ScriptList/LangSysList/ReqFeatureIndex</source>
        <translation>Index of the required feature, or 0xFFFF when there is none.</translation>
    </message>
    <message>
        <source>GPOS/ScriptList/LangSysCount</source>
        <translation>Number of language systems of the script, besides the default one.</translation>
    </message>
    <message>
        <source>GPOS/ScriptList/ScriptTag</source>
        <translation>Script tag of the script record.</translation>
    </message>
    <message>
        <source>GPOS/FeatureList/LookupIndex/Index</source>
        <translation>Index of a lookup of the feature in the lookup list.</translation>
    </message>
    <message>
        <source>GPOS/FeatureList/FeatureTag</source>
        <translation>Feature tag of the feature record.</translation>
    </message>
    <message>
        <source>GPOS/FeatureList/LookupCount</source>
        <translation>Number of lookups of the feature.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Backtrack/Coverage</source>
        <translation>Coverage of one position of the backtrack sequence.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Backtrack/Coverage/GID</source>
        <translation>GID covered at this position of the backtrack sequence.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/BaseArray/BaseAnchor/XDevTab/DeltaValue</source>
        <translation>Adjustment of the anchor&apos;s x coordinate in pixels at one size.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/BaseArray/BaseAnchor/XDevTab/Size</source>
        <translation>Size in pixels per em that the adjustment applies to.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/BaseArray/BaseAnchor/YDevTab/DeltaValue</source>
        <translation>Adjustment of the anchor&apos;s y coordinate in pixels at one size.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/BaseArray/BaseAnchor/YDevTab/Size</source>
        <translation>Size in pixels per em that the adjustment applies to.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/BaseArray/BaseAnchor/AnchPnt</source>
        <translation>Contour point index of the base anchor (anchor format 2).</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/BaseArray/BaseAnchor/Class</source>
        <translation>Mark class that the anchor serves.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/BaseArray/BaseAnchor/XCoord</source>
        <translation>X coordinate of the base anchor in design units.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/BaseArray/BaseAnchor/YCoord</source>
        <translation>Y coordinate of the base anchor in design units.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/BaseArray/GID</source>
        <translation>GID of the base glyph.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/ClassDef1/ClassGIDList/GID</source>
        <translation>GID of a glyph of this class of first glyphs.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/ClassDef2/ClassGIDList/GID</source>
        <translation>GID of a glyph of this class of second glyphs.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/ClassPairValues/Class1</source>
        <translation>Class of the first glyph of the pair.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/ClassPairValues/Class2</source>
        <translation>Class of the second glyph of the pair.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/ClassPairValues/XAdv1</source>
        <translation>Horizontal advance adjustment of the first glyph of the class pair.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Coverage/GID</source>
        <translation>GID covered by the subtable.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/GIDValues/GID</source>
        <translation>GID of the glyph to be adjusted.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/GIDValues/YAdv</source>
        <translation>Vertical advance adjustment of the glyph.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/GIDValues/YPlc</source>
        <translation>Vertical placement adjustment of the glyph.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Input/Coverage</source>
        <translation>Coverage of one position of the input sequence.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Input/Coverage/GID</source>
        <translation>GID covered at this position of the input sequence.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Lookahead/Coverage</source>
        <translation>Coverage of one position of the lookahead sequence.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Lookahead/Coverage/GID</source>
        <translation>GID covered at this position of the lookahead sequence.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Lookup/LookupListIndex</source>
        <translation>Index of the lookup to apply at the sequence position.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Lookup/SequenceIndex</source>
        <translation>Position in the input sequence where the lookup applies.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/MarkArray/XDevTab/DeltaValue</source>
        <translation>Adjustment of the anchor&apos;s x coordinate in pixels at one size.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/MarkArray/XDevTab/Size</source>
        <translation>Size in pixels per em that the adjustment applies to.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/MarkArray/YDevTab/DeltaValue</source>
        <translation>Adjustment of the anchor&apos;s y coordinate in pixels at one size.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/MarkArray/YDevTab/Size</source>
        <translation>Size in pixels per em that the adjustment applies to.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/MarkArray/AnchPnt</source>
        <translation>Contour point index of the mark anchor (anchor format 2).</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/MarkArray/Class</source>
        <translation>Mark class of the mark glyph.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/MarkArray/GID</source>
        <translation>GID of the mark glyph.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/MarkArray/XCoord</source>
        <translation>X coordinate of the mark anchor in design units.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/MarkArray/YCoord</source>
        <translation>Y coordinate of the mark anchor in design units.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Mark1Array/XDevTab/DeltaValue</source>
        <translation>Adjustment of the anchor&apos;s x coordinate in pixels at one size.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Mark1Array/XDevTab/Size</source>
        <translation>Size in pixels per em that the adjustment applies to.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Mark1Array/YDevTab/DeltaValue</source>
        <translation>Adjustment of the anchor&apos;s y coordinate in pixels at one size.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Mark1Array/YDevTab/Size</source>
        <translation>Size in pixels per em that the adjustment applies to.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Mark1Array/AnchPnt</source>
        <translation>Contour point index of the mark anchor (anchor format 2).</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Mark1Array/Class</source>
        <translation>Mark class of the attaching mark.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Mark1Array/GID</source>
        <translation>GID of the attaching mark glyph.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Mark1Array/XCoord</source>
        <translation>X coordinate of the mark anchor in design units.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Mark1Array/YCoord</source>
        <translation>Y coordinate of the mark anchor in design units.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Mark2Array/Mark2Anchor/XDevTab/DeltaValue</source>
        <translation>Adjustment of the anchor&apos;s x coordinate in pixels at one size.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Mark2Array/Mark2Anchor/XDevTab/Size</source>
        <translation>Size in pixels per em that the adjustment applies to.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Mark2Array/Mark2Anchor/YDevTab/DeltaValue</source>
        <translation>Adjustment of the anchor&apos;s y coordinate in pixels at one size.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Mark2Array/Mark2Anchor/YDevTab/Size</source>
        <translation>Size in pixels per em that the adjustment applies to.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Mark2Array/Mark2Anchor/AnchPnt</source>
        <translation>Contour point index of the base mark anchor (anchor format 2).</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Mark2Array/Mark2Anchor/Class</source>
        <translation>Mark class that the anchor serves.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Mark2Array/Mark2Anchor/XCoord</source>
        <translation>X coordinate of the base mark anchor in design units.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Mark2Array/Mark2Anchor/YCoord</source>
        <translation>Y coordinate of the base mark anchor in design units.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Mark2Array/GID</source>
        <translation>GID of the base mark glyph.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/PosFormat</source>
        <translation>Format of the positioning subtable.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/LookupFlag</source>
        <translation>Lookup qualifiers: right to left, ignore base glyphs, ligatures or marks, use mark filtering set, mark attachment type.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/LookupType</source>
        <translation>Type of the lookup.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/MarkFilteringSet</source>
        <translation>Index of the mark glyph set in GDEF that filters marks (with LookupFlag 0x0010).</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTableCount</source>
        <translation>Number of subtables of the lookup.</translation>
    </message>
    <message>
        <source>GSUB/ScriptList/DefaultLangSys/FeatureIndex/Index</source>
        <translation>Index of a feature of the default language system in the feature list.</translation>
    </message>
    <message>
        <source>GSUB/ScriptList/LangSysList/FeatureIndex/Index</source>
        <translation>Index of a feature of the language system in the feature list.</translation>
    </message>
    <message>
        <source>GSUB/ScriptList/LangSysList/FeatureCount</source>
        <translation>Number of features of the language system.</translation>
    </message>
    <message>
        <source>GSUB/ScriptList/LangSysList/LangSysTag</source>
        <translation>Language system tag.</translation>
    </message>
    <message>
        <source>GSUB/ScriptList/LangSysList/ReqFeatureIndex</source>
        <translation>Index of the required feature, or 0xFFFF when there is none.</translation>
    </message>
    <message>
        <source>GSUB/ScriptList/LangSysCount</source>
        <translation>Number of language systems of the script, besides the default one.</translation>
    </message>
    <message>
        <source>GSUB/ScriptList/ScriptTag</source>
        <translation>Script tag of the script record.</translation>
    </message>
    <message>
        <source>GSUB/FeatureList/LookupIndex/Index</source>
        <translation>Index of a lookup of the feature in the lookup list.</translation>
    </message>
    <message>
        <source>GSUB/FeatureList/FeatureTag</source>
        <translation>Feature tag of the feature record.</translation>
    </message>
    <message>
        <source>GSUB/FeatureList/LookupCount</source>
        <translation>Number of lookups of the feature.</translation>
    </message>
    <message>
        <source>GSUB/LookupList/SubTable/Substitution/GID</source>
        <translation>GID of the glyph to be replaced.</translation>
    </message>
    <message>
        <source>GSUB/LookupList/SubTable/Substitution/SUB</source>
        <translation>GID of the substitute glyph.</translation>
    </message>
    <message>
        <source>GSUB/LookupList/SubTable/SubstFormat</source>
        <translation>Format of the substitution subtable.</translation>
    </message>
    <message>
        <source>GSUB/LookupList/LookupFlag</source>
        <translation>Lookup qualifiers: right to left, ignore base glyphs, ligatures or marks, use mark filtering set, mark attachment type.</translation>
    </message>
    <message>
        <source>GSUB/LookupList/LookupType</source>
        <translation>Type of the lookup.</translation>
    </message>
    <message>
        <source>GSUB/LookupList/MarkFilteringSet</source>
        <translation>Index of the mark glyph set in GDEF that filters marks (with LookupFlag 0x0010).</translation>
    </message>
    <message>
        <source>GSUB/LookupList/SubTableCount</source>
        <translation>Number of subtables of the lookup.</translation>
    </message>
    <message>
        <source>hmtx/List/advanceWidth</source>
        <translation>Advance width of the glyph in design units.</translation>
    </message>
    <message>
        <source>hmtx/List/leftSideBearing</source>
        <translation>Left side bearing of the glyph in design units.</translation>
    </message>
    <message>
        <source>kern/List/KerningPairs/left</source>
        <translation>GID of the left glyph of the pair.</translation>
    </message>
    <message>
        <source>kern/List/KerningPairs/right</source>
        <translation>GID of the right glyph of the pair.</translation>
    </message>
    <message>
        <source>kern/List/KerningPairs/value</source>
        <translation>Kerning value of the pair in design units.</translation>
    </message>
    <message>
        <source>kern/List/coverage</source>
        <translation>Coverage bits of the subtable: horizontal, minimum, cross-stream, override, and the format in the high byte.</translation>
    </message>
    <message>
        <source>kern/List/format</source>
        <translation>Format of the subtable.</translation>
    </message>
    <message>
        <source>kern/List/length</source>
        <translation>Length of the subtable in bytes.</translation>
    </message>
    <message>
        <source>kern/List/version</source>
        <translation>Version of the subtable.</translation>
    </message>
    <message>
        <source>post/List/glyphNameIndex</source>
        <translation>Index of the glyph&apos;s name: below 258 a standard Macintosh name, else an entry of the name list.</translation>
    </message>
    <message>
        <source>post/List/names</source>
        <translation>Glyph name stored in the table.</translation>
    </message>
    <message>
        <source>prep/Instructions/opcode</source>
        <translation>One instruction of the control value program with its arguments.</translation>
    </message>
    <message>
        <source>vmtx/List/advanceHeight</source>
        <translation>Advance height of the glyph in design units.</translation>
    </message>
    <message>
        <source>vmtx/List/topSideBearing</source>
        <translation>Top side bearing of the glyph in design units.</translation>
    </message>
    <message>
        <source>VORG/vertOriginYMetrics/GID</source>
        <translation>GID of a glyph whose vertical origin differs from the default.</translation>
    </message>
    <message>
        <source>VORG/vertOriginYMetrics/Y</source>
        <translation>Y coordinate of the glyph&apos;s vertical origin.</translation>
    </message>
</context>
<context>
    <name>QVYRffOTFNodeDict::QVYRffOTFNodeDict</name>
    <message>
        <source>unknown encoding</source>
        <translation>unknown encoding</translation>
    </message>
</context>
<context>
    <name>QVYRffOTFTabList</name>
    <message>
        <source>[ERROR] Clipboard data &quot;%1&quot; do not match target &quot;%2&quot;.</source>
        <translation>[ERROR] Clipboard data &quot;%1&quot; do not match target &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>[ERROR] Invalid internal data when pasting clipboard data.</source>
        <translation>[ERROR] Invalid internal data when pasting clipboard data.</translation>
    </message>
    <message>
        <source>[ERROR] Unknown memory allocation type %1.</source>
        <translation>[ERROR] Unknown memory allocation type %1.</translation>
    </message>
    <message>
        <source>Invalid internal data</source>
        <translation>Invalid internal data</translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation>Out of memory</translation>
    </message>
    <message>
        <source>[ERROR] %1 while removing items %2 to %3 from list node &quot;%4&quot;.</source>
        <translation>[ERROR] %1 while removing items %2 to %3 from list node &quot;%4&quot;.</translation>
    </message>
    <message>
        <source>[ERROR] Failed to copy items %1 to %2 from list node &quot;%3&quot; to clipboard.</source>
        <translation>[ERROR] Failed to copy items %1 to %2 from list node &quot;%3&quot; to clipboard.</translation>
    </message>
    <message>
        <source>Invalid clipboard data</source>
        <translation>Invalid clipboard data</translation>
    </message>
    <message>
        <source>[ERROR] %1 while pasting new items to list node &quot;%2&quot;.</source>
        <translation>[ERROR] %1 while pasting new items to list node &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>[ERROR] Out of memory while creating initial item for list node &quot;%1&quot;.</source>
        <translation>[ERROR] Out of memory while creating initial item for list node &quot;%1&quot;.</translation>
    </message>
</context>
<context>
    <name>QVYRffOTFTabNode</name>
    <message>
        <source>[ERROR] Extern to intern conversion of &apos;%1&apos; table failed with error code %2.</source>
        <translation>[ERROR] Extern to intern conversion of &apos;%1&apos; table failed with error code %2.</translation>
    </message>
    <message>
        <source>[NOTE] Extern to intern conversion of &apos;%1&apos; table successfully done.</source>
        <translation>[NOTE] Extern to intern conversion of &apos;%1&apos; table successfully done.</translation>
    </message>
    <message>
        <source>[ERROR] Intern to extern conversion of &apos;%1&apos; table failed with error code %2.</source>
        <translation>[ERROR] Intern to extern conversion of &apos;%1&apos; table failed with error code %2.</translation>
    </message>
    <message>
        <source>[NOTE] Intern to extern conversion of &apos;%1&apos; table successfully done.</source>
        <translation>[NOTE] Intern to extern conversion of &apos;%1&apos; table successfully done.</translation>
    </message>
    <message>
        <source>[ERROR] Cannot save empty &apos;%1&apos; table.</source>
        <translation>[ERROR] Cannot save empty &apos;%1&apos; table.</translation>
    </message>
    <message>
        <source>[ERROR] External &apos;%1&apos; table data access failed with error code %2.</source>
        <translation>[ERROR] External &apos;%1&apos; table data access failed with error code %2.</translation>
    </message>
    <message>
        <source>[ERROR] Adding or replacing external &apos;%1&apos; table failed with error code %2.</source>
        <translation>[ERROR] Adding or replacing external &apos;%1&apos; table failed with error code %2.</translation>
    </message>
    <message>
        <source>[ERROR] Node &quot;%1&quot; : ttdump(...,&quot;%2&quot;) failed with error code %3.</source>
        <translation>[ERROR] Node &quot;%1&quot; : ttdump(...,&quot;%2&quot;) failed with error code %3.</translation>
    </message>
    <message>
        <source>[NOTE] ttdump( %1 ) not yet implemented</source>
        <translation>[NOTE] ttdump( %1 ) not yet implemented</translation>
    </message>
    <message>
        <source>[ERROR] Cannot copy empty &apos;%1&apos; table to clipboard.</source>
        <translation>[ERROR] Cannot copy empty &apos;%1&apos; table to clipboard.</translation>
    </message>
</context>
<context>
    <name>QVYRffPostNameList</name>
    <message>
        <source>[ERROR] Fix up node &quot;%1&quot; failed with error code %2.</source>
        <translation>[ERROR] Fix up node &quot;%1&quot; failed with error code %2.</translation>
    </message>
</context>
<context>
    <name>QVYRffPostNode</name>
    <message>
        <source>[ERROR] &apos;post&apos; table name list fitting error %1.</source>
        <translation>[ERROR] &apos;post&apos; table name list fitting error %1.</translation>
    </message>
</context>
<context>
    <name>QVYRffReviewSetup</name>
    <message>
        <source>Review Changes</source>
        <translation>Review Changes</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Revert to Saved</source>
        <translation>Revert to Saved</translation>
    </message>
    <message>
        <source>Clear Undo Stack</source>
        <translation>Clear Undo Stack</translation>
    </message>
    <message>
        <source>Revert All</source>
        <translation>Revert All</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Clear All</translation>
    </message>
</context>
<context>
    <name>QVYRffRotateSetup</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>rotation angle</source>
        <translation>rotation angle</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Execute Rotate</source>
        <translation>Execute Rotate</translation>
    </message>
</context>
<context>
    <name>QVYRffScaleSetup</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>fx</source>
        <translation>fx</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>fy</source>
        <translation>fy</translation>
    </message>
    <message>
        <source>dx</source>
        <translation>dx</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>dy</source>
        <translation>dy</translation>
    </message>
    <message>
        <source>x&apos; = fx*x + dx
y&apos; = fy*y + dy</source>
        <translation>x&apos; = fx*x + dx
y&apos; = fy*y + dy</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Execute Scale</source>
        <translation>Execute Scale</translation>
    </message>
</context>
<context>
    <name>QVYRffSenseOfRotationSetup</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Reverse</source>
        <translation>Reverse</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>Clockwise</source>
        <translation>Clockwise</translation>
    </message>
    <message>
        <source>Counter-Clockwise</source>
        <translation>Counter-Clockwise</translation>
    </message>
    <message>
        <source>Right Black</source>
        <translation>Right Black</translation>
    </message>
    <message>
        <source>Left Black</source>
        <translation>Left Black</translation>
    </message>
    <message>
        <source>Execute Sense of Rotation</source>
        <translation>Execute Sense of Rotation</translation>
    </message>
</context>
<context>
    <name>QVYRffSubCodeWidget</name>
    <message>
        <source>del</source>
        <translation>del</translation>
    </message>
</context>
<context>
    <name>QVYRffTDisconSetup</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Overlap</source>
        <translation>Overlap</translation>
    </message>
    <message>
        <source>Execute T-Disconnector</source>
        <translation>Execute T-Disconnector</translation>
    </message>
</context>
<context>
    <name>QVYRffVORGList</name>
    <message>
        <source>[ERROR] Pasting %1 rows to list node &quot;%2&quot; would make more than %3 rows.</source>
        <translation>[ERROR] Pasting %1 rows to list node &quot;%2&quot; would make more than %3 rows.</translation>
    </message>
    <message>
        <source>[ERROR] Fix up node &quot;%1&quot; failed with error code %2.</source>
        <translation>[ERROR] Fix up node &quot;%1&quot; failed with error code %2.</translation>
    </message>
</context>
<context>
    <name>QVYRffValue</name>
    <message>
        <source>[ERROR] Node &quot;%1&quot; string &quot;%2&quot; has more than %3 characters.</source>
        <translation>[ERROR] Node &quot;%1&quot; string &quot;%2&quot; has more than %3 characters.</translation>
    </message>
    <message>
        <source>[ERROR] Node &quot;%1&quot; invalid date/time string &quot;%2&quot;.</source>
        <translation>[ERROR] Node &quot;%1&quot; invalid date/time string &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>[ERROR] Node &quot;%1&quot; invalid floating point number format &quot;%2&quot;.</source>
        <translation>[ERROR] Node &quot;%1&quot; invalid floating point number format &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>[ERROR] Node &quot;%1&quot; invalid integer number format &quot;%2&quot;.</source>
        <translation>[ERROR] Node &quot;%1&quot; invalid integer number format &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>[ERROR] Node &quot;%1&quot; floating point value %2 out of range.</source>
        <translation>[ERROR] Node &quot;%1&quot; floating point value %2 out of range.</translation>
    </message>
    <message>
        <source>[ERROR] Node &quot;%1&quot; value %2%3 out of range (%4 - %5).</source>
        <translation>[ERROR] Node &quot;%1&quot; value %2%3 out of range (%4 - %5).</translation>
    </message>
    <message>
        <source>[ERROR] Node &quot;%1&quot; value %2 out of range (%3 - %4).</source>
        <translation>[ERROR] Node &quot;%1&quot; value %2 out of range (%3 - %4).</translation>
    </message>
</context>
<context>
    <name>QVYRffValueMediator</name>
    <message>
        <source>none</source>
        <translation>none</translation>
    </message>
</context>
<context>
    <name>QVYRffWidget</name>
    <message>
        <source>cut</source>
        <translation>cut</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>copy</translation>
    </message>
    <message>
        <source>paste</source>
        <translation>paste</translation>
    </message>
    <message>
        <source>grow</source>
        <translation>grow</translation>
    </message>
    <message>
        <source>sort</source>
        <translation>sort</translation>
    </message>
    <message>
        <source>fixup</source>
        <translation>fixup</translation>
    </message>
    <message>
        <source>up</source>
        <translation>up</translation>
    </message>
    <message>
        <source>dump</source>
        <translation>dump</translation>
    </message>
</context>
<context>
    <name>QuillApplication</name>
    <message>
        <source>All fonts (*.otf *.ttf *.ttc);;OpenType fonts (*.otf);;TrueType fonts (*.ttf);;TrueType font collections (*.ttc);;All files (*)</source>
        <translation>All fonts (*.otf *.ttf *.ttc);;OpenType fonts (*.otf);;TrueType fonts (*.ttf);;TrueType font collections (*.ttc);;All files (*)</translation>
    </message>
    <message>
        <source>All fonts (*.otf *.ttf *.ttc)</source>
        <translation>All fonts (*.otf *.ttf *.ttc)</translation>
    </message>
    <message>
        <source>VYR++ character layout file (*.cha)</source>
        <translation>VYR++ character layout file (*.cha)</translation>
    </message>
    <message>
        <source>Adobe FDK feature file (*.fea)</source>
        <translation>Adobe FDK feature file (*.fea)</translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation>Select one or more files to open</translation>
    </message>
    <message>
        <source>Enter file name to save under</source>
        <translation>Enter file name to save under</translation>
    </message>
    <message>
        <source>Select file to import</source>
        <translation>Select file to import</translation>
    </message>
    <message>
        <source>[NOTE] Import file canceled by user.</source>
        <translation>[NOTE] Import file canceled by user.</translation>
    </message>
    <message>
        <source>[NOTE] Import VYR++ character layout file &quot;%1&quot;.</source>
        <translation>[NOTE] Import VYR++ character layout file &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>[ERROR] Failed to import VYR++ character layout file &quot;%1&quot; to selection &quot;%2&quot;.</source>
        <translation>[ERROR] Failed to import VYR++ character layout file &quot;%1&quot; to selection &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>[NOTE] Import Adobe FDK feature file &quot;%1&quot;.</source>
        <translation>[NOTE] Import Adobe FDK feature file &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>[ERROR] Hatch Features, %1.</source>
        <translation>[ERROR] Hatch Features, %1.</translation>
    </message>
    <message>
        <source>Select file to export</source>
        <translation>Select file to export</translation>
    </message>
    <message>
        <source>[NOTE] Exort file canceled by user.</source>
        <translation>[NOTE] Exort file canceled by user.</translation>
    </message>
    <message>
        <source>[NOTE] Export VYR++ character layout file &quot;%1&quot;.</source>
        <translation>[NOTE] Export VYR++ character layout file &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>[ERROR] Failed to export VYR++ character layout file &quot;%1&quot; from selection &quot;%2&quot;.</source>
        <translation>[ERROR] Failed to export VYR++ character layout file &quot;%1&quot; from selection &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>[NOTE] Export Adobe FDK feature file &quot;%1&quot;.</source>
        <translation>[NOTE] Export Adobe FDK feature file &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>[ERROR] Export Features failure : %1.</source>
        <translation>[ERROR] Export Features failure : %1.</translation>
    </message>
</context>
<context>
    <name>QuillMainWindow</name>
    <message>
        <source>Font Viewer</source>
        <translation>Font Viewer</translation>
    </message>
    <message>
        <source>Glyph Viewer</source>
        <translation>Glyph Viewer</translation>
    </message>
    <message>
        <source>Embedded Bitmap Viewer</source>
        <translation>Embedded Bitmap Viewer</translation>
    </message>
    <message>
        <source>&apos;kern&apos; Table Viewer</source>
        <translation>&apos;kern&apos; Table Viewer</translation>
    </message>
    <message>
        <source>&apos;GPOS&apos;/&apos;GSUB&apos; Table Viewer</source>
        <translation>&apos;GPOS&apos;/&apos;GSUB&apos; Table Viewer</translation>
    </message>
    <message>
        <source>Consistency Checker</source>
        <translation>Consistency Checker</translation>
    </message>
    <message>
        <source>Glyph Copy Tool</source>
        <translation>Glyph Copy Tool</translation>
    </message>
    <message>
        <source>Glyph Editor</source>
        <translation>Glyph Editor</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>&amp;Tools</translation>
    </message>
</context>
<context>
    <name>QuillPreferencesDialog</name>
    <message>
        <source>Glyph Editor Options</source>
        <translation>Glyph Editor Options</translation>
    </message>
    <message>
        <source>Foreground Character</source>
        <translation>Foreground Character</translation>
    </message>
    <message>
        <source>Background Character</source>
        <translation>Background Character</translation>
    </message>
    <message>
        <source>Autohinting</source>
        <translation>Autohinting</translation>
    </message>
</context>
</TS>
