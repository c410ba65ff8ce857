' A sound program for a newer version of the dialect: nothing to report.
Option Explicit
Dim total, xs(3), ys(3)
Dim width = MM.INFO(FONTWIDTH)

Sub Beep(pitch)
  Sound pitch
End Sub

Inc total
Polygon 3, xs(), ys()
If KeyDown(1) Then Beep 440
Print Bound(xs()), width, MM.INFO$(VERSION)
Sound 440 : Inc total, 2
