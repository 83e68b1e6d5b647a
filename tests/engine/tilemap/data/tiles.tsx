<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="tiles" tilewidth="8" tileheight="8" tilecount="4" columns="2">
 <image source="tiles.png" width="16" height="16"/>
 <tile id="2">
  <properties>
   <property name="blocked" value="1"/>
  </properties>
 </tile>
</tileset>
