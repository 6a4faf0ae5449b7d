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
</context>
</TS>
