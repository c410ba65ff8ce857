' lib.inc's lines are numbered in their own file
Dim total
#Include "lib.inc"
Add 2
Print total
