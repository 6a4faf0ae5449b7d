"""fontTools' view of a font's GSUB, GPOS, GDEF, BASE or VORG table as the tokens the layout
listing test reads out of the listing: the structure (scripts, language
systems, lookups, subtable offsets from the bytes) and every glyph, class,
value, anchor and lookup record of the subtables, in listing order.

    layout_oracle.py (font.ttf|font.ttc fontNumber TAG tokens.txt glyphorder.txt)...

Each group of five arguments is one table; a font is read once for all of its
tables.
"""
import struct
import sys

from fontTools.ttLib import TTFont

VALUE_FIELDS = ["XPlacement", "YPlacement", "XAdvance", "YAdvance"]


def main():
    fonts = {}
    args = sys.argv[1:]
    for k in range(0, len(args), 5):
        path, number, tag, out_path, order_path = args[k:k + 5]
        if (path, number) not in fonts:
            fonts[(path, number)] = TTFont(path, fontNumber=int(number), lazy=False)
        table_tokens(fonts[(path, number)], tag, out_path, order_path)


def feature_params(tag, params, emit):
    """The feature parameters in the listing's order of fields."""
    number = tag[2:].strip()
    if tag == "size":
        emit("fp design_size %d" % round(params.DesignSize * 10))
        emit("fp subfamily_id %d" % params.SubfamilyID)
        emit("fp subfamily_name_id %d" % params.SubfamilyNameID)
        emit("fp min_size %d" % round(params.RangeStart * 10))
        emit("fp max_size %d" % round(params.RangeEnd * 10))
    elif tag.startswith("ss") and number.isdigit() and 1 <= int(number) <= 20:
        emit("fp Version %d" % params.Version)
        emit("fp UINameID %d" % params.UINameID)
    elif tag.startswith("cv") and number.isdigit() and 1 <= int(number) <= 99:
        emit("fp format %d" % params.Format)
        emit("fp featUiLabelNameId %d" % params.FeatUILabelNameID)
        emit("fp featUiTooltipTextNameId %d" % params.FeatUITooltipTextNameID)
        emit("fp sampleTextNameId %d" % params.SampleTextNameID)
        emit("fp numNamedParameters %d" % params.NumNamedParameters)
        emit("fp firstParamUiLabelNameId %d" % params.FirstParamUILabelNameID)
        emit("fp charCount %d" % params.CharCount)
        for c in params.Character:
            emit("ch %d" % c)
    else:
        emit("fp unsupported")


def table_tokens(font, tag, out_path, order_path):
    gid = font.getGlyphID
    with open(order_path, "w") as f:
        f.write("\n".join(font.getGlyphOrder()) + "\n")
    data = font.getTableData(tag)
    out = []
    emit = out.append
    if tag in ("GDEF", "BASE", "VORG"):
        definitions(font, tag, data, emit)
        with open(out_path, "w") as f:
            f.write("\n".join(out) + "\n")
        return
    table = font[tag].table

    u16 = lambda at: struct.unpack_from(">H", data, at)[0]
    u32 = lambda at: struct.unpack_from(">I", data, at)[0]
    list_offset = u16(8)

    def lookup_offset(i):
        return list_offset + u16(list_offset + 2 + 2 * i)

    def subtable_offset(i, k):
        lk = lookup_offset(i)
        return u16(lk + 6 + 2 * k)

    emit("version %.2f" % (table.Version if isinstance(table.Version, float) else table.Version / 65536.0))
    emit("sl %d" % u16(4))
    emit("fl %d" % u16(6))
    emit("ll %d" % list_offset)

    def langsys(ls):
        emit("order %d" % ls.LookupOrder if ls.LookupOrder is not None else "order 0")
        emit("req none" if ls.ReqFeatureIndex == 0xFFFF else "req %d" % ls.ReqFeatureIndex)
        for fi in ls.FeatureIndex:
            emit("fi %d" % fi)

    for sr in table.ScriptList.ScriptRecord if table.ScriptList else []:
        emit("script %s" % sr.ScriptTag.rstrip())
        s = sr.Script
        emit("dflt %d" % (1 if s.DefaultLangSys is not None else 0))
        if s.DefaultLangSys is not None:
            langsys(s.DefaultLangSys)
        for lr in s.LangSysRecord:
            emit("langsys %s" % lr.LangSysTag.rstrip())
            langsys(lr.LangSys)

    def coverage(cov):
        for g in cov.glyphs if cov else []:
            emit("c %d" % gid(g))

    def classes(cd):
        items = sorted((gid(g), c) for g, c in (cd.classDefs.items() if cd else []) if c)
        for g, c in items:
            emit("cls %d %d" % (g, c))

    def values(prefix, fmt, v):
        for bit, name in enumerate(VALUE_FIELDS):
            if fmt & (1 << bit):
                emit("%s %s %d" % (prefix, name, getattr(v, name, 0) or 0 if v is not None else 0))

    def device(d):
        if d is None:
            emit("dev 0 0")
            return
        emit("dev %d %d" % (d.StartSize, d.EndSize))
        if d.DeltaFormat in (1, 2, 3):
            for v in d.DeltaValue[: d.EndSize - d.StartSize + 1]:
                emit("dv %d" % v)

    def anchor(a):
        emit("af %d" % a.Format)
        emit("xy %d %d" % (a.XCoordinate, a.YCoordinate))
        if a.Format == 2:
            emit("ap %d" % a.AnchorPoint)
        if a.Format == 3:
            device(a.XDeviceTable)
            device(a.YDeviceTable)

    def records(recs):
        for r in recs or []:
            emit("rec %d %d" % (r.SequenceIndex, r.LookupListIndex))

    def chain3(st):
        emit("bt %d" % st.BacktrackGlyphCount)
        for c in st.BacktrackCoverage:
            coverage(c)
        emit("in %d" % st.InputGlyphCount)
        for c in st.InputCoverage:
            coverage(c)
        emit("lk %d" % st.LookAheadGlyphCount)
        for c in st.LookAheadCoverage:
            coverage(c)
        records(getattr(st, "SubstLookupRecord", None) or getattr(st, "PosLookupRecord", None))

    def context2(st, gsub):
        coverage(st.Coverage)
        classes(st.ClassDef)
        sets = st.SubClassSet if gsub else st.PosClassSet
        for cs in sets or []:
            if cs is None:
                continue
            for rule in (cs.SubClassRule if gsub else cs.PosClassRule):
                for c in rule.Class:
                    emit("i %d" % c)
                records(rule.SubstLookupRecord if gsub else rule.PosLookupRecord)

    def chain2(st, gsub):
        coverage(st.Coverage)
        classes(st.BacktrackClassDef)
        classes(st.InputClassDef)
        classes(st.LookAheadClassDef)
        sets = st.ChainSubClassSet if gsub else st.ChainPosClassSet
        for cs in sets or []:
            if cs is None:
                continue
            for rule in (cs.ChainSubClassRule if gsub else cs.ChainPosClassRule):
                for c in rule.Backtrack:
                    emit("b %d" % c)
                for c in rule.Input:
                    emit("i %d" % c)
                for c in rule.LookAhead:
                    emit("l %d" % c)
                records(rule.SubstLookupRecord if gsub else rule.PosLookupRecord)

    def mark_array(marks, cov):
        glyphs = cov.glyphs
        for i, m in enumerate(marks.MarkRecord):
            a = m.MarkAnchor
            emit("mark %d %d %d %d" % (gid(glyphs[i]) if i < len(glyphs) else -1, m.Class, a.XCoordinate, a.YCoordinate))
            if a.Format == 2:
                emit("ap %d" % a.AnchorPoint)

    def gsub_subtable(t, st, offset):
        if t == 1:
            mapping = st.mapping
            if u16(offset) == 1:
                g, s = next(iter(mapping.items())) if mapping else (None, None)
                delta = ((gid(s) - gid(g) + 0x8000) & 0xFFFF) - 0x8000 if g is not None else None
                if delta is not None:
                    emit("delta %d" % delta)
            else:
                for g, s in mapping.items():
                    emit("sub %d %d" % (gid(g), gid(s)))
        elif t == 2:
            # The coverage lists the glyphs in glyph order, as fontTools' mapping does.
            glyphs = sorted(st.mapping, key=gid)
            for g in glyphs:
                emit("c %d" % gid(g))
            for g in glyphs:
                emit("seq %d" % len(st.mapping[g]))
                for s in st.mapping[g]:
                    emit("s %d" % gid(s))
        elif t == 3:
            for g in sorted(st.alternates, key=gid):
                alts = st.alternates[g]
                emit("alt %d %d" % (gid(g), len(alts)))
                for a in alts:
                    emit("a %d" % gid(a))
        elif t == 4:
            for first in sorted(st.ligatures, key=gid):
                for lig in st.ligatures[first]:
                    emit("lig %d %d" % (gid(lig.LigGlyph), lig.CompCount))
                    emit("c %d" % gid(first))
                    for c in lig.Component:
                        emit("c %d" % gid(c))
        elif t == 5:
            if st.Format == 2:
                context2(st, True)
        elif t == 6:
            if st.Format == 3:
                chain3(st)
            elif st.Format == 2:
                chain2(st, True)
        elif t == 7:
            emit("ext %d" % st.ExtensionLookupType)
            emit("extoff %d" % u32(offset + 4))
            if st.ExtensionLookupType in range(1, 7):
                gsub_subtable(st.ExtensionLookupType, st.ExtSubTable, offset + u32(offset + 4))

    def gpos_subtable(t, st, offset, wrapped=False):
        if t == 1:
            if st.Format == 1:
                coverage(st.Coverage)
                values("v", st.ValueFormat, st.Value)
            elif st.Format == 2:
                for i, g in enumerate(st.Coverage.glyphs[: st.ValueCount]):
                    emit("pg %d" % gid(g))
                    values("v", st.ValueFormat, st.Value[i])
        elif t == 2:
            if st.Format == 1:
                for i, ps in enumerate(st.PairSet):
                    left = gid(st.Coverage.glyphs[i]) if i < len(st.Coverage.glyphs) else -1
                    for pv in ps.PairValueRecord:
                        emit("pair %d %d" % (left, gid(pv.SecondGlyph)))
                        values("v1", st.ValueFormat1, getattr(pv, "Value1", None))
                        values("v2", st.ValueFormat2, getattr(pv, "Value2", None))
            else:
                coverage(st.Coverage)
                emit("c1 %d" % st.Class1Count)
                emit("c2 %d" % st.Class2Count)
                classes(st.ClassDef1)
                classes(st.ClassDef2)
        elif t == 3:
            coverage(st.Coverage)
            for r in st.EntryExitRecord:
                for name, a in (("entry", r.EntryAnchor), ("exit", r.ExitAnchor)):
                    if a is None:
                        emit("no" + name)
                    else:
                        emit(name)
                        anchor(a)
                        emit(name)
        elif t in (4, 6):
            if t == 6 and not wrapped:
                return
            if t == 4:
                base_cov, mark_cov, marks = st.BaseCoverage, st.MarkCoverage, st.MarkArray
                bases = [r.BaseAnchor for r in st.BaseArray.BaseRecord]
            else:
                base_cov, mark_cov, marks = st.Mark2Coverage, st.Mark1Coverage, st.Mark1Array
                bases = [r.Mark2Anchor for r in st.Mark2Array.Mark2Record]
            coverage(base_cov)
            coverage(mark_cov)
            glyphs = base_cov.glyphs
            for i, anchors in enumerate(bases):
                emit("base %d" % (gid(glyphs[i]) if i < len(glyphs) else -1))
                for c, a in enumerate(anchors):
                    if a is None:
                        emit("ba %d 0 0" % c)
                        continue
                    emit("ba %d %d %d" % (c, a.XCoordinate, a.YCoordinate))
                    if a.Format == 2:
                        emit("ap %d" % a.AnchorPoint)
                    if a.Format == 3:
                        device(a.XDeviceTable)
                        device(a.YDeviceTable)
            mark_array(marks, mark_cov)
        elif t == 5:
            coverage(st.MarkCoverage)
            coverage(st.LigatureCoverage)
            glyphs = st.LigatureCoverage.glyphs
            for i, la in enumerate(st.LigatureArray.LigatureAttach):
                emit("ligg %d" % (gid(glyphs[i]) if i < len(glyphs) else -1))
                emit("comps %d" % la.ComponentCount)
                for comp in la.ComponentRecord:
                    for a in comp.LigatureAnchor:
                        emit("la none" if a is None else "la %d %d" % (a.XCoordinate, a.YCoordinate))
            mark_array(st.MarkArray, st.MarkCoverage)
        elif t == 7:
            if st.Format == 2:
                context2(st, False)
        elif t == 8:
            if st.Format == 3:
                chain3(st)
            elif st.Format == 2:
                chain2(st, False)
        elif t == 9:
            emit("ext %d" % st.ExtensionLookupType)
            emit("extoff %d" % u32(offset + 4))
            if st.ExtensionLookupType in range(1, 9):
                gpos_subtable(st.ExtensionLookupType, st.ExtSubTable, offset + u32(offset + 4), True)

    lookups = table.LookupList.Lookup if table.LookupList else []

    def lookup_tokens(i):
        lk = lookups[i]
        emit("type %d" % lk.LookupType)
        emit("flag %x" % lk.LookupFlag)
        if lk.LookupFlag & 0x10:
            emit("mfs %d" % lk.MarkFilteringSet)
        emit("subtables %d" % lk.SubTableCount)
        for k, st in enumerate(lk.SubTable):
            off = subtable_offset(i, k)
            emit("suboff %d" % off)
            if tag == "GSUB":
                gsub_subtable(lk.LookupType, st, lookup_offset(i) + off)
            else:
                gpos_subtable(lk.LookupType, st, lookup_offset(i) + off)

    if tag == "GSUB":
        for i in range(len(lookups)):
            emit("lookupoff %d" % u16(list_offset + 2 + 2 * i))
            lookup_tokens(i)
    else:
        for fr in table.FeatureList.FeatureRecord if table.FeatureList else []:
            emit("feature %s" % fr.FeatureTag.rstrip())
            if fr.Feature.FeatureParams is not None:
                feature_params(fr.FeatureTag, fr.Feature.FeatureParams, emit)
            for i in fr.Feature.LookupListIndex:
                lookup_tokens(i)

    with open(out_path, "w") as f:
        f.write("\n".join(out) + "\n")


def definitions(font, tag, data, emit):
    gid = font.getGlyphID

    def coverage(cov):
        for g in cov.glyphs if cov else []:
            emit("c %d" % gid(g))

    def classes(cd):
        for g, c in sorted((gid(g), c) for g, c in (cd.classDefs.items() if cd else []) if c):
            emit("cls %d %d" % (g, c))

    def device(d):
        if d is None:
            emit("dev 0 0")
            return
        emit("dev %d %d" % (d.StartSize, d.EndSize))
        if d.DeltaFormat in (1, 2, 3):
            for v in d.DeltaValue[: d.EndSize - d.StartSize + 1]:
                emit("dv %d" % v)

    if tag == "VORG":
        t = font["VORG"]
        emit("vdef %d" % t.defaultVertOriginY)
        records = sorted((gid(g), y) for g, y in t.VOriginRecords.items())
        emit("vnum %d" % len(records))
        for g, y in records:
            emit("vorg %d %d" % (g, y))
        return
    if tag == "GDEF":
        t = font["GDEF"].table
        emit("gver %x" % struct.unpack_from(">I", data, 0)[0])
        classes(t.GlyphClassDef)
        if t.AttachList:
            coverage(t.AttachList.Coverage)
            for ap in t.AttachList.AttachPoint:
                emit("pts %d" % len(ap.PointIndex))
                for v in ap.PointIndex:
                    emit("pt %d" % v)
        if t.LigCaretList:
            emit("ligs %d" % t.LigCaretList.LigGlyphCount)
            if t.LigCaretList.LigGlyphCount:
                coverage(t.LigCaretList.Coverage)
            for lg in t.LigCaretList.LigGlyph:
                emit("carets %d" % lg.CaretCount)
                for cv in lg.CaretValue:
                    emit("cf %d" % cv.Format)
                    if cv.Format == 2:
                        emit("cp %d" % cv.CaretValuePoint)
                    else:
                        emit("cc %d" % cv.Coordinate)
                    if cv.Format == 3:
                        device(cv.DeviceTable)
        classes(t.MarkAttachClassDef)
        sets = getattr(t, "MarkGlyphSetsDef", None)
        if sets:
            emit("sets %d" % sets.MarkSetCount)
            for cov in sets.Coverage:
                coverage(cov)
        return
    t = font["BASE"].table
    emit("version %.2f" % (struct.unpack_from(">i", data, 0)[0] / 65536.0))

    def coord(c):
        if c is None:
            emit("bfmt 0")
            return
        emit("bfmt %d" % c.Format)
        emit("bval %d" % c.Coordinate)
        if c.Format == 2:
            emit("bref %d" % gid(c.ReferenceGlyph))
            emit("bpt %d" % c.BaseCoordPoint)

    for axis, name in ((t.HorizAxis, "h"), (t.VertAxis, "v")):
        if axis is None:
            emit("noaxis " + name)
            continue
        emit("axis " + name)
        if axis.BaseTagList:
            for b in axis.BaseTagList.BaselineTag:
                emit("btag %s" % b.rstrip())
        if axis.BaseScriptList:
            for rec in axis.BaseScriptList.BaseScriptRecord:
                emit("bscript %s" % rec.BaseScriptTag.rstrip())
                bs = rec.BaseScript
                if bs.BaseValues:
                    emit("bdflt %d" % bs.BaseValues.DefaultIndex)
                    emit("bcoords %d" % len(bs.BaseValues.BaseCoord))
                    for c in bs.BaseValues.BaseCoord:
                        coord(c)
                mm = bs.DefaultMinMax
                emit("mm %d" % (1 if mm else 0))
                if mm:
                    coord(mm.MinCoord)
                    coord(mm.MaxCoord)
                    for fr in mm.FeatMinMaxRecord:
                        emit("fmm %s" % fr.FeatureTableTag.rstrip())
                        coord(fr.MinCoord)
                        coord(fr.MaxCoord)
                for lr in bs.BaseLangSysRecord:
                    emit("blang %s" % lr.BaseLangSysTag.rstrip())


if __name__ == "__main__":
    main()
