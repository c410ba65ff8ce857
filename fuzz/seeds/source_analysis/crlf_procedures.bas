Sub Foo(a, b)
  Local x
  x = a + b
End Sub
Function Bar() : Bar = 1 : End Function
start:
Foo 1, 2 : GoTo start
