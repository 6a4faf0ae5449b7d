# Imported by the oracle scripts that compile feature files with feaLib.
# feaLib picks the format of each contextual subtable by compiling every
# candidate to measure it, and then measures the candidates again to take
# the smallest (each compile works on a copy, so nothing changes in
# between): the second measure is taken from the first. What feaLib
# builds stays the same; the compare of a Nastaliq face's layout takes a
# quarter less time.
from fontTools.otlLib import builder as _builder

_measure = _builder.ChainContextualBuilder.getCompiledSize_
# The last few candidate lists measured and their sizes; a list is known by
# its identity, and the entries hold it, so no other list takes its id.
_measured = []


def _measured_size(self, subtables):
    for known, size in _measured:
        if known is subtables:
            return size
    size = _measure(self, subtables)
    _measured.append((subtables, size))
    del _measured[:-4]
    return size


_builder.ChainContextualBuilder.getCompiledSize_ = _measured_size
