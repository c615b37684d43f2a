<?xml version="1.0" encoding="UTF-8"?>
<!-- OPML outlines into the exchange dialect: one branch per outline, its
     "text" as title, "_note" as a text note, "url"/"htmlUrl"/"xmlUrl" as a
     link. A single top outline is the map's root; several hang under a root
     named by the outline's title. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:tqzt="urn:zentaly:intermediate:1">
  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/opml">
    <tqzt:Zentaly Time="Historic">
      <tqzt:Roots>
        <xsl:choose>
          <xsl:when test="count(body/outline) = 1">
            <xsl:apply-templates select="body/outline"/>
          </xsl:when>
          <xsl:otherwise>
            <tqzt:Branch>
              <tqzt:BranchText>
                <xsl:choose>
                  <xsl:when test="normalize-space(head/title) != ''">
                    <xsl:value-of select="head/title"/>
                  </xsl:when>
                  <xsl:otherwise>Outline</xsl:otherwise>
                </xsl:choose>
              </tqzt:BranchText>
              <tqzt:SubBranches>
                <xsl:apply-templates select="body/outline"/>
              </tqzt:SubBranches>
            </tqzt:Branch>
          </xsl:otherwise>
        </xsl:choose>
      </tqzt:Roots>
    </tqzt:Zentaly>
  </xsl:template>

  <xsl:template match="outline">
    <tqzt:Branch>
      <tqzt:BranchText><xsl:value-of select="@text"/></tqzt:BranchText>
      <xsl:variable name="link" select="(@url | @htmlUrl | @xmlUrl)[1]"/>
      <xsl:if test="string(@_note) != '' or string($link) != ''">
        <tqzt:BranchResources>
          <xsl:if test="string(@_note) != ''">
            <tqzt:ResourceItem>
              <tqzt:ASCIIText Name="Note"><xsl:value-of select="@_note"/></tqzt:ASCIIText>
            </tqzt:ResourceItem>
          </xsl:if>
          <xsl:if test="string($link) != ''">
            <tqzt:ResourceItem>
              <tqzt:Hyperlink Url="{$link}"/>
            </tqzt:ResourceItem>
          </xsl:if>
        </tqzt:BranchResources>
      </xsl:if>
      <xsl:if test="outline">
        <tqzt:SubBranches>
          <xsl:apply-templates select="outline"/>
        </tqzt:SubBranches>
      </xsl:if>
    </tqzt:Branch>
  </xsl:template>
</xsl:stylesheet>
