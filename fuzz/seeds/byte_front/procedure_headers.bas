Sub First(a)
End Sub
FUNCTION second(b) As Integer
  second = b
End Function
CFunction Third integer, integer
  00000000 Foo bar
  &H1234 x = y
End CFunction
CSub Fourth
  00000001
End CSub
DefineFont #2
  04203020 Font words
End DefineFont
Sub
Function
Sub Fifth
sub fifth : End Sub
  Sub  Sixth (x)  ' a comment
End Sub
#Include "lib.inc"
First 1 : Print second(2) : Third : Fourth : Fifth
cfunction Ändérung
End cfunction
