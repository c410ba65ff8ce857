' the global Foo is scanned twice, and has one position
Sub Foo
End Sub
Dim Foo
Foo = 1
