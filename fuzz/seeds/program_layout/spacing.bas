x=1e-5+2E+3 : y=-x*-2
If a<>b And c>=d Then e=f(-1) Else e=0
t=Timer - t0 : u=Timer -t0
Print a ,b;c,"a=b" ' c=d
	Print tabbed
top: GoTo top
