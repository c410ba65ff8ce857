' One diagnostic of every code, one of them in an included file.
#Include "lib.inc"
#Include "nope.inc"
Dim shown

Sub Report(value)
  Local spare
  shown = value + missing
End Sub

Sub Report
End Sub

Report 1 : Unknown
