start:
Dim x
loop1: x = x + 1 : If x < 10 Then GoTo loop1
10 Print x
GoTo 10
GoSub sub_label
End
sub_label: Print "in" : Return
start = 1
x:
  indented: Print
Änd: GoTo änd
Sub P
  inner: GoTo inner
End Sub
