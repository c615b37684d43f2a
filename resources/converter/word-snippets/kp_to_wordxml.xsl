<?xml version="1.0" encoding="UTF-8"?>
<!-- The Word body of one branch of a map, for the native Word writer.

     Input: the document's main XML. The writer marks each attachment with
     "zt_subtype" (its attachment subtype) and "zt_button" ("1" when shown as a
     button) before the run, since the kind of a file is the program's to say.
     Output: <wordxml><w:body>…</w:body></wordxml>, the body holding the
     exported branch as a "Title" paragraph and its sub-branches as "Heading1"
     to "Heading9" paragraphs (deeper ones stay at 9), each followed by the
     placeholders of what it holds; the writer replaces them. A branch that a
     connection points to carries a bookmark "brt" + its id without braces and
     hyphens, paired by a temporary "!!!" id that the writer renumbers. -->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">
  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:param name="branch_to_export_uid" select="''"/>
  <xsl:param name="include_branchpicture_placeholders" select="'NO'"/>
  <xsl:param name="include_textnote_placeholders" select="'NO'"/>
  <xsl:param name="include_branchcomments_markers" select="'NO'"/>
  <xsl:param name="include_branchfloatingcomments_markers" select="'NO'"/>
  <xsl:param name="include_branchfloatingpictures_markers" select="'NO'"/>
  <xsl:param name="include_branchconnections" select="'NO'"/>
  <xsl:param name="include_attached_text_as_hypelink" select="'NO'"/>
  <xsl:param name="include_attached_button_as_hypelink" select="'NO'"/>
  <xsl:param name="include_attached_hypelink" select="'NO'"/>
  <xsl:param name="include_attached_flash_as_hypelink" select="'NO'"/>
  <xsl:param name="include_attached_video_as_hypelink" select="'NO'"/>
  <xsl:param name="include_attached_sound_as_hypelink" select="'NO'"/>
  <xsl:param name="include_attached_image_as_hypelink" select="'NO'"/>
  <xsl:param name="include_attached_image_in_document" select="'NO'"/>

  <xsl:key name="branches" match="branch" use="@OId"/>
  <xsl:key name="relationTargets" match="branchrelation" use="@target"/>

  <xsl:template match="/">
    <wordxml>
      <w:body>
        <xsl:choose>
          <xsl:when test="key('branches', $branch_to_export_uid)">
            <xsl:apply-templates select="key('branches', $branch_to_export_uid)[1]"/>
          </xsl:when>
          <xsl:otherwise>
            <xsl:apply-templates select="/*/document/docnode/subbranches.list/branch[1]"/>
          </xsl:otherwise>
        </xsl:choose>
      </w:body>
    </wordxml>
  </xsl:template>

  <!-- An object whose export flag ("<kind>.export") is off. -->
  <xsl:template name="excluded">
    <xsl:param name="node" select="."/>
    <xsl:if test="$node/properties.list/p[substring(@n, string-length(@n) - 6) = '.export'][@v = '0' or @v = 'false' or @v = 'NO']">1</xsl:if>
  </xsl:template>

  <xsl:template match="branch">
    <xsl:param name="level" select="0"/>
    <xsl:variable name="excluded"><xsl:call-template name="excluded"/></xsl:variable>
    <xsl:if test="$excluded = ''">
      <xsl:variable name="target" select="boolean(key('relationTargets', @OId))"/>
      <xsl:variable name="comment" select="properties.list/p[@n = 'branch.comment']/@v"/>
      <w:p>
        <w:pPr>
          <w:pStyle>
            <xsl:attribute name="w:val">
              <xsl:choose>
                <xsl:when test="$level = 0">Title</xsl:when>
                <xsl:when test="$level &gt; 9">Heading9</xsl:when>
                <xsl:otherwise><xsl:value-of select="concat('Heading', $level)"/></xsl:otherwise>
              </xsl:choose>
            </xsl:attribute>
          </w:pStyle>
        </w:pPr>
        <xsl:if test="$target">
          <w:bookmarkStart w:id="!!!{@OId}" w:name="brt{translate(@OId, '{}-', '')}"/>
        </xsl:if>
        <w:r>
          <xsl:if test="$include_branchcomments_markers = 'YES' and string($comment) != ''">
            <!-- Two levels inside the paragraph: the run takes the comment. -->
            <w:rPr><branchCommentMarker title="{$comment}"/></w:rPr>
          </xsl:if>
          <w:t xml:space="preserve"><xsl:value-of select="branchcontent.list/branchtext/properties.list/p[@n = 'branchtext.text']/@v"/></w:t>
        </w:r>
        <xsl:if test="$target">
          <w:bookmarkEnd w:id="!!!{@OId}"/>
        </xsl:if>
      </w:p>

      <xsl:if test="$include_branchpicture_placeholders = 'YES'">
        <xsl:for-each select="branchcontent.list/branchpicture[1]">
          <xsl:variable name="off"><xsl:call-template name="excluded"/></xsl:variable>
          <xsl:if test="$off = ''">
            <branchImagePlaceHolder uid="{../../@OId}"/>
          </xsl:if>
        </xsl:for-each>
      </xsl:if>

      <xsl:for-each select="branchresources.list/*">
        <xsl:variable name="off"><xsl:call-template name="excluded"/></xsl:variable>
        <xsl:if test="$off = ''">
          <xsl:apply-templates select="." mode="resource"/>
        </xsl:if>
      </xsl:for-each>

      <xsl:apply-templates select="subbranches.list/branch">
        <xsl:with-param name="level" select="$level + 1"/>
      </xsl:apply-templates>
    </xsl:if>
  </xsl:template>

  <xsl:template match="*" mode="resource"/>

  <xsl:template match="branchtextnote" mode="resource">
    <xsl:if test="$include_textnote_placeholders = 'YES'">
      <branchNotePlaceHolder uid="{@OId}"/>
    </xsl:if>
  </xsl:template>

  <xsl:template match="floatingtext" mode="resource">
    <xsl:if test="$include_branchfloatingcomments_markers = 'YES'">
      <floatingCommentMarker uid="{@OId}" title="{properties.list/p[@n = 'floatingtext.text']/@v}"/>
    </xsl:if>
  </xsl:template>

  <xsl:template match="floatingpicture" mode="resource">
    <xsl:if test="$include_branchfloatingpictures_markers = 'YES'">
      <floatingPictureMarker uid="{@OId}"/>
    </xsl:if>
  </xsl:template>

  <xsl:template match="branchrelation" mode="resource">
    <xsl:if test="$include_branchconnections = 'YES'">
      <branchConnectionMarker uid="{@OId}"/>
    </xsl:if>
  </xsl:template>

  <!-- Subtypes: 5 text, 6 picture, 7 video, 8 sound, 9 flash, others links. -->
  <xsl:template match="attachment | hyperlink" mode="resource">
    <xsl:variable name="subtype" select="@zt_subtype"/>
    <xsl:variable name="title" select="properties.list/p[substring(@n, string-length(@n) - 4) = '.text']/@v"/>
    <xsl:choose>
      <xsl:when test="@zt_button = '1'">
        <xsl:if test="$include_attached_button_as_hypelink = 'YES'">
          <hyperlinkPlaceholder uid="{@OId}" target="{@zt_target}" name_prefix="btn_at_" title="{$title}"/>
        </xsl:if>
      </xsl:when>
      <xsl:when test="$subtype = '6'">
        <xsl:if test="$include_attached_image_in_document = 'YES'">
          <attachedImagePlaceholder uid="{@OId}"/>
        </xsl:if>
        <xsl:if test="$include_attached_image_as_hypelink = 'YES'">
          <hyperlinkPlaceholder uid="{@OId}" target="{@zt_target}" name_prefix="_ZT3AT_" title="{$title}"/>
        </xsl:if>
      </xsl:when>
      <xsl:when test="($subtype = '5' and $include_attached_text_as_hypelink = 'YES')
                      or ($subtype = '7' and $include_attached_video_as_hypelink = 'YES')
                      or ($subtype = '8' and $include_attached_sound_as_hypelink = 'YES')
                      or ($subtype = '9' and $include_attached_flash_as_hypelink = 'YES')
                      or (not($subtype = '5' or $subtype = '7' or $subtype = '8' or $subtype = '9')
                          and $include_attached_hypelink = 'YES')">
        <hyperlinkPlaceholder uid="{@OId}" target="{@zt_target}" name_prefix="_ZT3AT_" title="{$title}"/>
      </xsl:when>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
