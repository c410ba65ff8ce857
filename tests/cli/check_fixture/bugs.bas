Const LIMIT = 10
Sub Two(a, b)
  Print a + b
End Sub
Sub Count
  For k = 1 To 3
  Next k
End Sub
Dim k
Two 1, 2, 3
LIMIT = 5
GoTo nowhere
Count
' One diagnostic of each check that finds a bug: lines 6, 10, 11 and 12.
