' Nothing to report.
Dim total

Sub Add(v)
  total = total + v
End Sub

Add 2
