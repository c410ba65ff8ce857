#DEFINE "SIZE", "200"
Sub LoadWorld
  Dim UY(SIZE), w = k
  Local j : Dim q
  Print #fd, @(1, 2); j ' a comment
End Sub
Sub UseIt
  UY(1) = j + q : REM the words q and z here are no names
  If q Then rem z
  Close #fd
End Sub
End CSub