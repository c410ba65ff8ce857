' A and B call each other; Report declares spare, never uses it, and uses missing
Sub A
  B
End Sub
Sub B
  A
End Sub
Sub Report
  Local spare
  Print missing
End Sub
A : Report
