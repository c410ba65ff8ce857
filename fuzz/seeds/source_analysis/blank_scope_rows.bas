Sub \ f
Dim total, count
End Sub
