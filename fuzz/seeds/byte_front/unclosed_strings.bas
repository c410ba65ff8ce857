Dim s, t
s = "open string with t and Foo
t = "closed" + s : Print "x
Print "é unclosed €
Foo "a" , "b
Sub Foo(a, b)
  Print a; "b
End Sub
