Dim v
v = v + 1
v = v + 1
v = v + 1
v = v + 1
v = v + 1
v = v + 1
v = v + 1
v = v + 1
v = v + 1
v = v + 1
v = v + 1
v = v + 1
v = v + 1
v = v + 1
v = v + 1
v = v + 1
v = v + 1
v = v + 1
v = v + 1
v = v + 1
v = v + 1
v = v + 1
v = v + 1
v = v + 1
v = v + 1
v = v + 1
v = v + 1
v = v + 1
v = v + 1
v = v + 1
v = v + 1
v = v + 1
v = v + 1
v = v + 1
v = v + 1
v = v + 1
v = v + 1
v = v + 1
v = v + 1
v = v + 1
Dim nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn
nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn = 1
Sub (x)
End Sub
CSub Foo
00000000
End CSub
DefineFont 9
End DefineFont
