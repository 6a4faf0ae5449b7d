<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>QVYRMessenger</name>
    <message>
        <source>Messages</source>
        <translation>Messages</translation>
    </message>
</context>
<context>
    <name>QVYRffOTFNodeDict</name>
    <message>
        <source>Root</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>'%1' table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Components</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GID to SUB list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GID alternate list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ligature component list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>chaining context</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OpenType Font Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offset Table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Table Directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Point List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contour List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Components</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TrueType Collection Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TTFont %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TTC Header</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (empty)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (a single position)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (%1 positions)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Indices of first glyphs that may appear in each glyph pair.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Indices of first glyphs in any input sequence.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, custom-charset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, ISOAdobe charset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, Expert charset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, ISOAdobe or Expert charset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, Expert Subset charset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, ISOAdobe or Expert Subset charset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, Expert or Expert Subset charset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, ISOAdobe or Expert or Expert Subset charset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, Standard Encoding</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, Expert Encoding</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, custom-encoding</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>... (%1 more)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>font-specific name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>invalid name ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unicode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Macintosh</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ISO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Microsoft</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown platform</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1.0 semantics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1.1 semantics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ISO 10646:1993 semantics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2.0+ semantics, BMP only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2.0+ semantics, full repertoire</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Variation Sequences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Roman</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chinese (Traditional)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Korean</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Arabic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hebrew</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Greek</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Russian</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RSymbol</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Devanagari</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gurmukhi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gujarati</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Oriya</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bengali</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tamil</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Telugu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kannada</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Malayalam</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sinhalese</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Burmese</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Khmer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thai</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Laotian</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Georgian</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Armenian</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chinese (Simplified)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tibetan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mongolian</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Geez</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slavic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vietnamese</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sindhi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uninterpreted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Symbol</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unicode BMP only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ShiftJIS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PRC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Big5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wansung</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Johab</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unicode full repertoire</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, non-default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Macintosh standard name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font specific name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no gridfit, no grayscale, no smoothing, </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>gridfit, </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>grayscale, </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>gridfit with symmetric smoothing, </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>multiple axis smoothing, </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown behaviour, </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ppem&lt;=%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>on curve</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>off curve</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Standard or Expert Encoding.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Standard Encoding.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Expert Encoding.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>custom-encoding; std=%1, exp=%2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>control value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bitmap data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GID %1 - %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>empty strike</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown script</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown baseline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>default min/max</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no feature</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown feature</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>'%1', </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>lookup type %1, </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no class : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>class %1 : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>chaining contextual positioning rule, class based</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>chaining contextual substitution rule, class based</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>contextual positioning rule, class based</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>contextual substitution rule, class based</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>any %1 class %2 glyph</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>apply lookup %1 at position %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown positioning lookup type %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown substitution lookup type %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown (not registered)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>default language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>invalid feature index</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>invalid lookup index</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown positioning format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown substitution format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>x-correction value for %1 ppem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>y-correction value for %1 ppem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>class %1 - class %2 adjustment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, entry x=%1 y=%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, exit x=%1 y=%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> attachment position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> mark attachment positions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> class %1 mark attachment position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> component anchor list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> component %1 mark attachment positions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> component %1 class %2 mark attachment position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>replace '%1' with '%2'</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>'%1' component '%2'</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, not assigned to a class</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, base glyph</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, ligature glyph</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, mark glyph</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, component glyph</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, unknown glyph class</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, GID %1, contour point index %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, component %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, caret coordinate, no device table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, contour point index, no device table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, caret coordinate and device table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, invalid caret value format %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>void</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>struct</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TDEntry/checkSum</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TDEntry/offset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TDEntry/length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ALMX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BASE</source>
        <translation>Baseline Data Table.</translation>
    </message>
    <message>
        <source>BBOX</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cmap</source>
        <translation>Character To Index Mapping Table.</translation>
    </message>
    <message>
        <source>cryp</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TSI0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TSI1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TSI2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TSI3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TSI4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TSI5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ttcf</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>typ1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TYP1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VDMX</source>
        <translation>Vertical Device Metrics Table.</translation>
    </message>
    <message>
        <source>VFMX</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BASE/Header</source>
        <translation>'BASE' header</translation>
    </message>
    <message>
        <source>BASE/Header/Version</source>
        <translation>Version of the BASE table - initially 0x00010000.</translation>
    </message>
    <message>
        <source>BASE/HorizAxis</source>
        <translation>'BASE' horizontal axis</translation>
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
        <translation>'BASE' vertical axis</translation>
    </message>
    <message>
        <source>CFF /GlyphInfo</source>
        <translation>'CFF ' glyph list</translation>
    </message>
    <message>
        <source>CFF /FontInfo</source>
        <translation>'CFF ' top dictionary</translation>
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
        <translation>Embedding permissions, as fsType of the 'OS/2' table.</translation>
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
        <translation>'CFF ' encoding vector</translation>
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
        <translation>'bdat' header</translation>
    </message>
    <message>
        <source>bdat/Header/version</source>
        <translation>Table version, initially defined as 0x00020000.</translation>
    </message>
    <message>
        <source>bdat/Data</source>
        <translation>'bdat' bitmaps</translation>
    </message>
    <message>
        <source>bloc/Header</source>
        <translation>'bloc' header</translation>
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
        <translation>'bloc' strikes</translation>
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
        <translation>'cmap' header</translation>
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
        <translation>'cmap' subtables</translation>
    </message>
    <message>
        <source>cmap/List/GlyphMapping</source>
        <translation>Character code to glyph index mappings of the subtable.</translation>
    </message>
    <message>
        <source>cvt /List</source>
        <translation>'cvt ' value list</translation>
    </message>
    <message>
        <source>EBDT/Header</source>
        <translation>'EBDT' header</translation>
    </message>
    <message>
        <source>EBDT/Header/version</source>
        <translation>Table version, initially defined as 0x00020000.</translation>
    </message>
    <message>
        <source>EBDT/Data</source>
        <translation>'EBDT' bitmaps</translation>
    </message>
    <message>
        <source>EBLC/Header</source>
        <translation>'EBLC' header</translation>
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
        <translation>'EBLC' strikes</translation>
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
        <translation>'fpgm' instructions</translation>
    </message>
    <message>
        <source>gasp/Header</source>
        <translation>'gasp' header</translation>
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
        <translation>'gasp' ranges</translation>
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
        <translation>'GDEF' attachment points</translation>
    </message>
    <message>
        <source>GDEF/AttachList/AttachPoint</source>
        <translation>Contour point indices of the attachment points of a glyph, in increasing order.</translation>
    </message>
    <message>
        <source>GDEF/GlyphClassDef</source>
        <translation>'GDEF' glyph classes</translation>
    </message>
    <message>
        <source>GDEF/Header</source>
        <translation>'GDEF' header</translation>
    </message>
    <message>
        <source>GDEF/Header/version</source>
        <translation>Version of the GDEF table-initially 0x00010000.</translation>
    </message>
    <message>
        <source>GDEF/LigCaretList</source>
        <translation>'GDEF' ligature caret positions</translation>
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
        <translation>'GDEF' mark attachment classes</translation>
    </message>
    <message>
        <source>GDEF/MarkGlyphSetsDef</source>
        <translation>'GDEF' mark set definitions</translation>
    </message>
    <message>
        <source>GDEF/MarkGlyphSetsDef/MarkGlyphSet</source>
        <translation>Coverage of the glyphs of one mark glyph set.</translation>
    </message>
    <message>
        <source>glyf/List</source>
        <translation>'glyf' entries</translation>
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
        <translation>Scale of x by y of the component's 2 by 2 transformation (F2DOT14).</translation>
    </message>
    <message>
        <source>glyf/List/glyphData/scale10</source>
        <translation>Scale of y by x of the component's 2 by 2 transformation (F2DOT14).</translation>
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
        <translation>'GPOS' header</translation>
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
        <translation>'GPOS' script list</translation>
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
        <translation>'GPOS' feature list</translation>
    </message>
    <message>
        <source>GPOS/FeatureList/FeatureParams</source>
        <translation>Feature parameters, e.g. of the 'size' feature.</translation>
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
        <translation>'GPOS' lookup list</translation>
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
        <translation>Number of first glyph's classes including class 0 = no class.</translation>
    </message>
    <message>
        <source>GPOS/LookupList/SubTable/Positioning/Class2Count</source>
        <translation>Number of second glyph's classes including class 0 = no class.</translation>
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
        <translation>'GSUB' header</translation>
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
        <translation>'GSUB' script list</translation>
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
        <translation>'GSUB' feature list</translation>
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
        <translation>'GSUB' lookup list</translation>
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
        <translation>'head' entries</translation>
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
        <translation>'hhea' entries</translation>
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
        <translation>Maximum advance width value in 'hmtx' table.</translation>
    </message>
    <message>
        <source>hhea/Struct/minLeftSideBearing</source>
        <translation>Minimum left sidebearing value in 'hmtx' table.</translation>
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
        <translation>Number of hMetric entries in 'hmtx' table.</translation>
    </message>
    <message>
        <source>hmtx/List</source>
        <translation>'hmtx' entries</translation>
    </message>
    <message>
        <source>kern/Header</source>
        <translation>'kern' header</translation>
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
        <translation>'kern' subtables</translation>
    </message>
    <message>
        <source>kern/List/KerningPairs</source>
        <translation>Kerning pairs of the subtable: left glyph, right glyph and kerning value.</translation>
    </message>
    <message>
        <source>loca/List</source>
        <translation>'loca' offsets</translation>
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
        <translation>'maxp' entries</translation>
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
        <translation>'name' header</translation>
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
        <translation>'name' records</translation>
    </message>
    <message>
        <source>name/List/platformID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>name/List/encodingID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>name/List/languageID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>name/List/nameID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>name/List/nameString</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OS2/Struct</source>
        <translation>'OS/2' entries</translation>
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
        <translation>'PCLT' entries</translation>
    </message>
    <message>
        <source>PCLT/Struct/Version</source>
        <translation>Table version number, 0x00010000 for version 1.0.</translation>
    </message>
    <message>
        <source>PCLT/Struct/FontNumber</source>
        <translation>Font number: vendor code and vendor's font number.</translation>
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
        <translation>Symbol set of the font: set number times 32 plus the letter's value minus 64.</translation>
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
        <translation>'post' header</translation>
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
        <translation>'post' names</translation>
    </message>
    <message>
        <source>prep/Instructions</source>
        <translation>'prep' instructions</translation>
    </message>
    <message>
        <source>vhea/Struct</source>
        <translation>'vhea' entries</translation>
    </message>
    <message>
        <source>vhea/Struct/version</source>
        <translation>Version number of the vertical header table; 0x00010000 for version 1.0, 0x00011000 for 1.1.</translation>
    </message>
    <message>
        <source>vhea/Struct/ascender</source>
        <translation>Distance in FUnits from the centerline to the previous line's descent.</translation>
    </message>
    <message>
        <source>vhea/Struct/descender</source>
        <translation>Distance in FUnits from the centerline to the next line's ascent.</translation>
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
        <translation>'vmtx' entries</translation>
    </message>
    <message>
        <source>VORG/vertOriginYMetrics</source>
        <translation>'VORG' entries</translation>
    </message>
    <message>
        <source>VORG/Header</source>
        <translation>'VORG' header</translation>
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
        <translation>Vertical origin for glyphs with no entry in 'VORG' table.</translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Above-base Forms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Above-base Mark Positioning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Above-base Substitutions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alternative Fractions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Akhands</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Below-base Forms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Below-base Mark Positioning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Below-base Substitutions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contextual Alternates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Case-Sensitive Forms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Glyph Composition / Decomposition</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conjunct Form After Ro</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conjunct Forms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contextual Ligatures</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Centered CJK Punctuation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capital Spacing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contextual Swash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cursive Positioning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 7</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 9</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 10</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 11</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 12</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 13</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 14</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 15</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 16</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 17</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 18</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 19</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 20</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 21</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 22</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 23</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 24</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 25</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 26</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 27</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 28</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 29</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 30</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 31</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 32</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 33</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 34</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 35</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 36</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 37</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 38</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 39</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 40</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 41</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 42</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 43</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 44</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 45</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 46</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 47</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 48</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 49</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 50</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 51</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 52</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 53</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 54</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 55</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 56</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 57</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 58</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 59</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 60</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 61</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 62</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 63</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 64</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 65</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 66</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 67</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 68</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 69</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 70</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 71</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 72</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 73</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 74</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 75</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 76</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 77</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 78</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 79</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 80</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 81</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 82</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 83</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 84</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 85</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 86</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 87</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 88</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 89</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 90</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 91</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 92</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 93</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 94</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 95</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 96</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 97</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 98</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character Variants 99</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Petite Capitals From Capitals</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Small Capitals From Capitals</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Distances</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Discretionary Ligatures</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Denominators</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Expert Forms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Final Glyph on Line Alternates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Terminal Forms #2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Terminal Forms #3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Terminal Forms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fractions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full Widths</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Half Forms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Halant Forms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alternate Half Widths</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Historical Forms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Horizontal Kana Alternates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Historical Ligatures</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hangul</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hojo Kanji Forms (JIS X 0212-1990 Kanji Forms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Half Widths</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Initial Forms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Isolated Forms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Italics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Justification Alternates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>JIS78 Forms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>JIS83 Forms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>JIS90 Forms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>JIS2004 Forms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kerning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left Bounds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Standard Ligatures</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leading Jamo Forms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lining Figures</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Localized Forms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left-to-right alternates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left-to-right mirrored forms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mark Positioning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Medial Forms #2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Medial Forms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mathematical Greek</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mark to Mark Positioning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mark Positioning via Substitution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alternate Annotation Forms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NLC Kanji Forms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nukta Forms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Numerators</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Oldstyle Figures</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Optical Bounds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ordinals</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ornaments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Proportional Alternate Widths</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Petite Capitals</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Proportional Kana</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Proportional Figures</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pre-Base Forms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pre-base Substitutions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Post-base Forms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Post-base Substitutions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Proportional Widths</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quarter Widths</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Randomize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rakar Forms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Required Ligatures</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reph Forms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right Bounds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right-to-left alternates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right-to-left mirrored forms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ruby Notation Forms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stylistic Alternates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scientific Inferiors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Optical size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Small Capitals</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Simplified Forms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stylistic Set 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stylistic Set 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stylistic Set 3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stylistic Set 4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stylistic Set 5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stylistic Set 6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stylistic Set 7</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stylistic Set 8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stylistic Set 9</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stylistic Set 10</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stylistic Set 11</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stylistic Set 12</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stylistic Set 13</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stylistic Set 14</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stylistic Set 15</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stylistic Set 16</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stylistic Set 17</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stylistic Set 18</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stylistic Set 19</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stylistic Set 20</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subscript</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Superscript</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Swash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Titling</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trailing Jamo Forms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Traditional Name Forms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tabular Figures</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Traditional Forms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Third Widths</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unicase</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alternate Vertical Metrics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vattu Variants</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vertical Writing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alternate Vertical Half Metrics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vowel Jamo Forms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vertical Kana Alternates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vertical Kerning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Proportional Alternate Vertical Metrics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vertical Alternates and Rotation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slashed Zero</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>single adjustment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pair adjustment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cursive attachment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mark to base attachment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mark to ligature attachment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mark to mark attachment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>contextual adjustment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>chaining contextual adjustment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>extension lookup for 32 bit offset subtables</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>single adjustment, all glyphs the same</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>single adjustment, all glyphs individually</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pair adjustment, glyph index based</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pair adjustment, glyph class based</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cursive attachment by exit/entry points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>contextual adjustment, glyph index based</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>contextual adjustment, glyph class based</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>contextual adjustment, glyph coverage based</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>chaining contextual adjustment, glyph index based</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>chaining contextual adjustment, glyph class based</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>chaining contextual adjustment, glyph coverage based</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>single substitution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>multiple substitution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>alternate substitution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ligature substitution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>contextual substitution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>chaining contextual substitution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>reverse chaining contextual single substitution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>single substitution by delta glyph index</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>single substitution by specified glyph index</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>contextual substitution, glyph index based</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>contextual substitution, glyph class based</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>contextual substitution, glyph coverage based</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>chaining contextual substitution, glyph index based</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>chaining contextual substitution, glyph class based</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>chaining contextual substitution, glyph coverage based</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>reversed chaining contextual substitution</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QVYRCharImportDialog</name>
    <message>
        <source>Character Import Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose treatment of character metrics.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use metrics of imported character.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use metrics of original character.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OTFFeatureExportDialog</name>
    <message>
        <source>Feature Export Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose which of the existing layout tables you wish to export:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export &apos;BASE&apos; table.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export &apos;GDEF&apos; table.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export &apos;GPOS&apos; table.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export &apos;GSUB&apos; table.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OTFFeatureImportDialog</name>
    <message>
        <source>Feature Import Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose which of the imported layout tables you wish to add, replace, or merge:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add imported version of &apos;BASE&apos; table.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add imported version of &apos;GDEF&apos; table.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add imported version of &apos;GPOS&apos; table.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add imported version of &apos;GSUB&apos; table.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add imported version of &apos;name&apos; table.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OTFLayoutDisplay</name>
    <message>
        <source>OTFLayoutDisplay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TTC Selector</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Layout Table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Script</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Feature</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lookup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subtable View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OTFCheckerVersion</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;head&apos; table : fontRevision</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;CFF &apos; table : CIDFontVersion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;CFF &apos; table : CIDFontRevision </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;CFF &apos; table : version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;name&apos; table nameID 5 Version strings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(5) [1;0;0;5] Macintosh; Roman; English; Version string</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no version strings in &apos;name&apos; table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;name&apos; table is missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>none</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OTFCheckerName</name>
    <message>
        <source>OTFCheckerName</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;name&apos; table string info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>checker&apos;s big blah blah blah</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;name&apos; table index %1 out of range 0 - %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;name&apos; table is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No name string selected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Font Subfamily name distiguishes the font in a group with the same Font Family name (name ID 1). It is assumed to address style (italic, oblique) and weight variants only. A font with no particular differences in weight or style should have the string &quot;Regular&quot; stored in this position.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current style/weight settings : fsSelection = %1, usWeightClass = %2, usWidthClass = %3, italicAngle = %4, macStyle = %5.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This Font Subfamily name seems to fit the OTF guidelines.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This Font Subfamily name does not fit the OTF guidlines.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No OTF guideline information available about Font Subfamily names with Platform ID/Language ID other than 3/1033 (Microsoft, English (American)) or 1/0 (Macintosh, English).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Full font name should be a combination of strings 1 and 2. - Exception 1: a font that is &quot;Regular&quot; in string 2 uses only the family name of string 1. - Exception 2: for Microsoft platform strings of CFF OpenType fonts the full font name must be identical to the PostScript FontName in the CFF Name INDEX.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PostScript FontName of this CFF OpenType font is &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font Family name (ID 1 ) is &quot;%1&quot;, Font Subfamily name (ID 2) is &quot;%2&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This Full font name string seems to fit the OTF guidelines.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This Full font name string does not fit the OTF guidelines.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version string should begin with the syntax &apos;Version &lt;number&gt;.&lt;number&gt;&apos; (upper case, lower case, or mixed, with a space between &quot;Version&quot; and the number). The version number is one or more digits of value less than 65,535, a period, and one or more digits of value less than 65,535. Any character other than a digit ends the minor number; a character such as &quot;;&quot; helps to separate further version information.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This version string seems to fit the OTF guidelines.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This version string does not fit the OTF guidelines.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The PostScript name string must be no longer than 63 characters, and restricted to the printable ASCII subset, codes 33 through 126, except for the 10 characters &apos;[](){}&lt;&gt;/%&apos;. Fonts with name ID 6 carry identical names for the (Platform;Encoding;Language) sets (1;0;0) (Macintosh;Roman;English) and (3;1;1033) (Microsoft;Unicode;English(American)); in CFF OpenType fonts these two names must also equal the font name in the CFF&apos;s Name INDEX.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This PostScript name string does not fit the OTF guidelines because it&apos;s longer than 63 characters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This PostScript name string does not fit the OTF guidelines because it&apos;s not restricted to the permitted character subset.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This Macintosh PostScript name string does not fit the OTF guidelines because the respective Microsoft PostScript name string does not exist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This Macintosh PostScript name string does not fit the OTF guidelines because it differs from the respective Microsoft PostScript name string &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This Microsoft PostScript name string does not fit the OTF guidelines because the respective Macintosh PostScript name string does not exist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This Microsoft PostScript name string does not fit the OTF guidelines because it differs from the respective Macintosh PostScript name string &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This PostScript name string does not fit the OTF guidelines because it&apos;s none of the required (Platform;Encoding;Language) sets.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This PostScript name string does not fit the OTF guidelines because it differs from the CFF PostScript FontName &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This PostScript name string seems to fit the OTF guidelines.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trademark is used to save any trademark notice/information for this font. Such information should be based on legal advice. This is distinctly separate from the copyright notice.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This Trademark string does not fit the OTF guidelines because it exactly matches the copyright notice in the name ID 0 string.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This Trademark string seems to fit the OTF guidelines.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No OTF guideline information available about this name string.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OTFChecker</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OTF Consistency Checker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TTC Selector</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Header</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Consistency Checker</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OTFCheckerHead</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Weight and Style</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;OS/2&apos; table : fsSelection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;OS/2&apos; table : usWeightClass</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;head&apos; table : macStyle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font Metrics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;hhea&apos; table : ascender</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;OS/2&apos; table : sTypoAscender</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;OS/2&apos; table : usWinAscent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;hhea&apos; table : descender</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;OS/2&apos; table : sTypoDescender</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;OS/2&apos; table : usWinDescent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Italic Angle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;post&apos; table : italicAngle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;hhea&apos; table : caretSlopeRise</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;hhea&apos; table : caretSlopeRun</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;vhea&apos; table : caretSlopeRise</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;vhea&apos; table : caretSlopeRun</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OTFCheckerStatistics</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>xMin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>yMin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>xMax</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>yMax</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FontBBox.left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FontBBox.bottom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FontBBox.right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FontBBox.top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>advanceWidthMax</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>minLeftSideBearing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>minRightSideBearing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>xMaxExtent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>advanceHeightMax</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>minTopSideBearing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>minBottomSideBearing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>yMaxExtent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>maxPoints</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>maxContours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>maxCompositePoints</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>maxCompositeContours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>maxZones</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>maxTwilightPoints</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>maxStorage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>maxFunctionDefs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>maxInstructionDefs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>maxStackElements</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>maxSizeOfInstructions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>maxComponentElements</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>maxComponentDepth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;head&apos; table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;CFF &apos; table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;maxp&apos; table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;hhea&apos; table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;vhea&apos; table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uncheck</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[ERROR] Calculation of font statistics failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click on values you don&apos;t want to apply.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All values match.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OTFFontDisplay</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Glyph Set and Code Ranges</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TTC Selector</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Indices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Box</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hhea asc/dsc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>typo asc/dsc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>win asc/dsc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gridfit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grayscale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dist:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Split:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OTFKernDisplay</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TTC Selector</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ppem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subtable</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OTFGlyfDisplay</name>
    <message>
        <source>OTFGlyfDisplay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TTC Selector</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Glyph Set and Code Selector</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GID:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Glyph Encoding Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PostScript Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Indices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Box</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hhea asc/dsc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>typo asc/dsc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>win asc/dsc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hints</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gridfit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grayscale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ppem:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bounding Box</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>xMin:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>yMin:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>xMax:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>yMax:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Metrics Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LSB:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ADW:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TSB:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ADH:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print ...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OTFBitmapDisplay</name>
    <message>
        <source>OTF Bitmap Display</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Glyph Metrics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>horiBearingX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>vertBearingX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>horiBearingY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>vertBearingY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>horiAdvance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>vertAdvance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TTC Selector</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tables:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sizes:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Glyphs:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outline</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OTFGlyfCopyTool</name>
    <message>
        <source>OTFGlyfCopyTool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Glyph Copy Tool</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Source Glyph</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source Font:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source Glyph Index (GID):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source Unicode:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Target Glyph</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Target Font:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>same as source font</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Target Glyph Index (GID):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Supersede Existing Glyph</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Target Unicode:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy Instructions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Target Font after Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Fonts ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy Source Glyph To Target Glyph</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OTFGPOSDisplay1</name>
    <message>
        <source>OTFGPOSDisplay1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Single Adjustment Lookup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subtable information display.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ppem:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>write horizontally</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>write vertically</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Glyph 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Glyph Index:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>XPlacement:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>YPlacement:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>XAdvance:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>YAdvance:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Glyph 2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OTFGPOSDisplay2</name>
    <message>
        <source>OTFGPOSDisplay2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mark To Base Attachment Lookup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ppem:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OTFGPOSDisplay3</name>
    <message>
        <source>OTFGPOSDisplay3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Single Adjustment Lookup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subtable information display.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ppem:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>write horizontally</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>write vertically</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Glyph 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Glyph Index:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>XPlacement:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>YPlacement:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>XAdvance:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>YAdvance:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Glyph 2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OTFGPOSDisplay4</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ppem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mark Glyph</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Base Glyph</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Component</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OTFGSUBDisplay1</name>
    <message>
        <source>OTFGSUBDisplay1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Single Substitution Lookup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>replace glyph</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>with glyph</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OTFGSUBDisplay4</name>
    <message>
        <source>OTFContextualDisplay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Substitution Lookup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subtable information display.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ppem:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OTFContextualDisplay</name>
    <message>
        <source>OTFContextualDisplay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contextual Lookup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subtable information display.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ppem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backtrack</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lookahead</source>
        <translation type="unfinished"></translation>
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
    <message>
        <source>[NOTE] The glyph viewer is not available yet.</source>
        <translation>[NOTE] The glyph viewer is not available yet.</translation>
    </message>
    <message>
        <source>[NOTE] The embedded bitmap viewer is not available yet.</source>
        <translation>[NOTE] The embedded bitmap viewer is not available yet.</translation>
    </message>
    <message>
        <source>[NOTE] The &apos;kern&apos; table viewer is not available yet.</source>
        <translation>[NOTE] The &apos;kern&apos; table viewer is not available yet.</translation>
    </message>
    <message>
        <source>[NOTE] The &apos;GPOS&apos;/&apos;GSUB&apos; table viewer is not available yet.</source>
        <translation>[NOTE] The &apos;GPOS&apos;/&apos;GSUB&apos; table viewer is not available yet.</translation>
    </message>
    <message>
        <source>[NOTE] The glyph copy tool is not available yet.</source>
        <translation>[NOTE] The glyph copy tool is not available yet.</translation>
    </message>
    <message>
        <source>[NOTE] The glyph editor is not available yet.</source>
        <translation>[NOTE] The glyph editor is not available yet.</translation>
    </message>
</context>
</TS>
