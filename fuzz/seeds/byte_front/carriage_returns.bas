Dim a, b
Sub Foo(x)
  Local y
  y = xz = a
End Sub

Foo a : b = 2
last = 1