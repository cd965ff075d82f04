#version 3.7;
// Living room with a sofa, a feature wall and a window on the left.
#declare RW = 5.2; #declare RD = 5.6; #declare RH = 2.6;
#declare Feature = 1;
#declare RoomWallC = <0.62,0.6,0.55>;
#declare FeatureC = <0.45,0.45,0.43>;
#declare FloorC = <0.5,0.4,0.28>;
#declare WinL = array[1] { <1.6,0.8,2.0,1.5> }
#declare DoorB = <3.95,0.9,2.05>;
#declare SunDir = vnormalize(<-1,0.7,0.4>);
#include "room.inc"

Sofa(<1.2,0,RD-1.0>, 2.4, <0.25,0.28,0.32>)
Table(<1.6,0,RD-2.3>, 1.2, 0.65, 0.42, <0.35,0.25,0.15>)
Rug(<0.9,0,RD-2.8>, 3.0, 2.0, <0.55,0.5,0.42>, <0.5,0.45,0.38>)
Plant(<0.45,0,RD-0.45>, 1.3)
object { Picture(1.5, 1.35, 1.6, 0.9, 3) transform Wall_B }
// armchair by the right wall, turned towards the room
object { Sofa(<0,0,0>, 0.95, <0.5,0.38,0.26>) translate <-0.475,0,-0.475> rotate y*90 translate <RW-0.7,0,RD-1.95> }
// floor lamp
union {
  cylinder { <0.75,0,RD-1.4>, <0.75,0.03,RD-1.4>, 0.16 }
  cylinder { <0.75,0,RD-1.4>, <0.75,1.45,RD-1.4>, 0.012 }
  Plain(T_DarkMetal)
}
cone { <0.75,1.4,RD-1.4>, 0.2, <0.75,1.65,RD-1.4>, 0.14 open
  Plain(texture { pigment { rgb <0.85,0.8,0.7> } finish { ambient 0 diffuse 0.8 emission 0.25 } }) }
CeilingLamp(<RW/2, RH, RD/2>)
camera { location <RW-0.4, 1.45, 0.3> look_at <2.2, 1.0, RD> angle 66 right x*4/3 }
