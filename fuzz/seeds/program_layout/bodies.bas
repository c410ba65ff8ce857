CSub Blink
  00000000
  'not a comment here
End CSub
DefineFont #9
  0102 0304
End DefineFont
Sub  show
For i=1 To 3:Next
End Sub
Next
Wend
End If
