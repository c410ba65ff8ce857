' B has no End Sub: its last line is still its own
Sub A
  B
End Sub
Sub B
  A
