' nested blocks, written without care
Sub Walk(n)
local k,j
for k=1 to n
if k mod 2=0 then
print k;
elseif k=3 then
print "three"
else
j=-k
end if
next k
do while j<0
j=j+1
loop
select case n
case 1
print 1
case else
print 2
end select
end sub
Walk 4
