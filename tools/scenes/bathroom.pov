#version 3.7;
// Bathroom: tiled walls, bath, washbasin on a vanity unit, mirror.
#declare RW = 2.6; #declare RD = 3.2; #declare RH = 2.45;
#declare WallType = 1;
#declare Feature = 1;
#declare RoomWallC = <0.66,0.66,0.64>;
#declare FeatureC = <0.52,0.53,0.53>;
#declare FloorC = <0.4,0.4,0.39>;
#declare FloorType = 1;
#declare WinB = array[1] { <0.55,1.5,0.7,0.7> }
#declare DoorR = <0.15,0.8,2.0>;
#declare SunDir = vnormalize(<-1,0.9,0.3>);
#include "room.inc"

// bath along the back wall
union {
  difference {
    object { RBox(<0.02,0,RD-0.78>, <1.72,0.58,RD-0.02>, 0.04) }
    object { RBox(<0.1,0.12,RD-0.7>, <1.64,0.7,RD-0.1>, 0.15) }
  }
  Plain(texture { pigment { rgb 0.82 } finish { ambient 0 diffuse 0.7 specular 0.6 roughness 0.003 reflection 0.05 } })
}
box { <0.11,0.35,RD-0.69>, <1.63,0.36,RD-0.11> Plain(texture { pigment { rgb <0.25,0.35,0.38> } finish { ambient 0 diffuse 0.2 reflection 0.3 } }) }
union { cylinder { <0.9,1.0,RD-0.01>, <0.9,1.0,RD-0.12>, 0.02 } cylinder { <0.9,1.0,RD-0.12>, <0.9,0.85,RD-0.12>, 0.015 } cylinder { <0.9,1.0,RD-0.01>, <0.9,1.9,RD-0.04>, 0.012 } Plain(T_Metal) }
// vanity unit with basin on the left wall
object { Cabinet(<1.2,0.25,0>, <2.2,0.82,0.48>, 2, <0.66,0.65,0.62>) transform Wall_L }
box { <0,0.82,1.18>, <0.5,0.87,2.22> Plain(texture { pigment { rgb 0.85 } finish { F_Gloss } }) }
difference { box { <0.05,0.8,1.45>, <0.45,0.95,1.95> } box { <0.09,0.84,1.49>, <0.41,0.99,1.91> } Plain(texture { pigment { rgb 0.88 } finish { F_Gloss } }) }
union { cylinder { <0.04,0.95,1.7>, <0.04,1.1,1.7>, 0.015 } cylinder { <0.04,1.1,1.7>, <0.18,1.1,1.7>, 0.012 } Plain(T_Metal) }
box { <0,1.15,1.25>, <0.02,1.95,2.15> Plain(texture { pigment { rgb 0.1 } finish { ambient 0 diffuse 0.05 reflection 0.85 specular 0.6 } }) }
// towels on a rail on the right wall
cylinder { <RW-0.06,1.2,1.6>, <RW-0.06,1.2,2.3>, 0.012 Plain(T_Metal) }
object { RBox(<RW-0.1,0.75,1.7>, <RW-0.03,1.22,2.2>, 0.02) T_Fabric(<0.15,0.3,0.45>, W_) }
// ceiling lamp: a flat disc
cylinder { <RW/2,RH-0.04,RD/2>, <RW/2,RH,RD/2>, 0.18 Plain(texture { pigment { rgb 0.9 } finish { ambient 0 diffuse 0.8 emission 0.6 } }) }
camera { location <RW-0.3, 1.5, 0.2> look_at <0.7, 1.05, RD> angle 72 right x*4/3 }
